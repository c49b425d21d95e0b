// The CD drive as the multimedia command interface shows it: command texts in, reply texts out. Only the
// device "cdaudio" is there; every other device, and every command the drive cannot carry out, replies with
// an empty text, which is also all a machine without a drive ever replies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CdDevice {
 public:
  virtual ~CdDevice() = default;
  // Carries out one command; its reply, "" when there is none.
  virtual std::string Send(std::string_view command) = 0;
};

// No drive: every command replies "".
std::unique_ptr<CdDevice> MakeNoCdDevice();
