/*
 * Supplies the drive for a machine without one: every command replies with an empty text.
 */
#include "platform/CdDevice.h"

namespace {

class NoCdDevice final : public CdDevice {
 public:
  std::string Send(std::string_view) override { return {}; }
};

}  // namespace

std::unique_ptr<CdDevice> MakeNoCdDevice() { return std::make_unique<NoCdDevice>(); }
