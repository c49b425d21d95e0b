/*
 * Shows modal forms and pop-up menus. When the platform dialogs cannot show a form, it is drawn
 * over the game window instead. CFormOverlay grabs the back buffer once, places the form and its
 * caption bar on it, and recomposes only when the form's drawing count changes. CFormInput shifts
 * mouse moves by the overlay's ClientPlace. ShowOverGameWindow runs frames without steps until the
 * form closes.
 */
#include "runtime/Support_Message.h"

#include <algorithm>
#include <vector>

#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "platform/ModalForm.h"
#include "platform/Platform.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"

namespace {

// Where the form lies over the game window: its frame's top left in client pixels.
RPixelPoint FormPlace(const RFormFrame& frame, int width, int height, const RClientSize& cover) {
  const RPixelPoint origin = Platform().Window().ClientOrigin();
  auto along = [](int32_t setting, int originAt, int size, int room) {
    // A non-negative setting is kept inside the room: setting 300, origin 100, size 200 and room
    // 640 give clamp(200, 0, 440) = 200. A negative setting centres the form, giving (640 - 200) /
    // 2 = 220; this goes negative when the form is larger than the room.
    return setting >= 0 ? std::clamp(setting - originAt, 0, std::max(room - size, 0)) : (room - size) / 2;
  };
  return {along(frame.x, origin.x, width, cover.width), along(frame.y, origin.y, height, cover.height)};
}

// The form's input over the game window: mouse positions taken relative to its client area.
class CFormInput final : public InputSink {
 public:
  CFormInput(ModalForm& form, RPixelPoint client) : form_(form), client_(client), modal_(*this) {}
  void Take(const InputEvent& event) override {
    if (event.kind != InputKind::MouseMove) return form_.Take(event);
    form_.Take(InputEvent::MouseMove(event.x - client_.x, event.y - client_.y));
  }

 private:
  ModalForm& form_;
  RPixelPoint client_;
  // Declared last, so it is built after, and destroyed before, form_ and client_, which Take
  // reads.
  CModalInput modal_;
};

// The game's last frame with the form over it, composed anew only when the form drew itself anew.
class CFormOverlay {
 public:
  explicit CFormOverlay(ModalForm& form) : form_(form), frame_(form.Frame()) {
    cover_ = CoveringSize(Platform().Window().ClientSize());
    // At least 1 by 1 and filled with 0, so a failed or smaller grab still leaves a full backdrop.
    // Only the overlapping rows and columns are copied.
    backdrop_ = CBitmap32::Filled(std::max(cover_.width, 1), std::max(cover_.height, 1), 0);
    if (std::optional<CBitmap32> shown = GrabBackBuffer(0, 0, cover_.width, cover_.height))
      for (int y = 0; y < shown->Height() && y < backdrop_.Height(); ++y)
        std::copy_n(shown->Pixels().begin() + static_cast<ptrdiff_t>(y) * shown->Width(),
                    std::min(shown->Width(), backdrop_.Width()),
                    backdrop_.Pixels().begin() + static_cast<ptrdiff_t>(y) * backdrop_.Width());
    if (frame_.caption) bar_ = FormCaptionBar(frame_, form.Width());
    // The height counts the caption bar, so the whole framed form is kept inside the cover.
    place_ = FormPlace(frame_, form.Width(), form.Height() + bar_.Height(), cover_);
  }

  // Where the form's client area lies in the window.
  RPixelPoint ClientPlace() const { return {place_.x, place_.y + bar_.Height()}; }

  void Draw() {
    const CBitmap32& client = form_.Image();
    // Composing runs only after the form drew itself again, but the result is presented every
    // frame.
    if (!composed_.Exists() || composedAt_ != form_.Drawings()) {
      composed_ = backdrop_;
      Blend(bar_, place_, [](uint32_t) { return 255u; });
      Blend(client, ClientPlace(), [this](uint32_t p) { return FormPixelAlpha(frame_, p); });
      composedAt_ = form_.Drawings();
    }
    const RClientSize client_size = Platform().Window().ClientSize();
    PresentCovering(composed_, {0, 0, client_size.width, client_size.height});
  }

 private:
  // The part of `image` at `at` that the window shows, blended over what is there.
  template <class Alpha>
  void Blend(const CBitmap32& image, RPixelPoint at, Alpha alpha) {
    // Clips the image to the composed picture: at.x = -10, an image 50 wide and a picture 640 wide
    // draw image columns 10 to 49 into columns 0 to 39.
    const int x0 = std::max(0, -at.x), y0 = std::max(0, -at.y);
    const int x1 = std::min(image.Width(), composed_.Width() - at.x);
    const int y1 = std::min(image.Height(), composed_.Height() - at.y);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t s = image.Pixel(x, y), a = alpha(s);
        uint32_t& d = composed_.Pixels()[static_cast<size_t>(at.y + y) * composed_.Width() + at.x + x];
        d = BlendPixel(s, d, a);
      }
  }

  ModalForm& form_;
  RFormFrame frame_;
  RClientSize cover_;
  CBitmap32 backdrop_, bar_, composed_;
  RPixelPoint place_;
  uint64_t composedAt_ = 0;
};

void ShowOverGameWindow(ModalForm& form) {
  CFormOverlay overlay(form);
  // The overlay is built first because the input needs the client area's place.
  CFormInput input(form, overlay.ClientPlace());
  Dialogs& dialogs = Platform().Dialogs();
  RunFramesWithoutSteps(
      [&] {
        if (!form.Closed())
          if (std::optional<std::string> answer = dialogs.TakeAnswer()) form.Answer(*answer);
        // The loop ends when the form closes or the window can take no more messages.
        return !form.Closed() && Platform().Window().MoreMessagesCanCome();
      },
      [&] { overlay.Draw(); });
  // The form can still be open here only if the window can take no more messages.
  if (!form.Closed()) form.CloseByWindow();
}

}  // namespace

RMessageSettings& MessageSettings() {
  static CRunnerState<RMessageSettings> settings;
  return *settings;
}

void ShowModalForm(ModalForm& form) {
  if (!Platform().Dialogs().ShowForm(form)) ShowOverGameWindow(form);
  ClearInput();
}

int ShowMessageForm(std::string_view text, std::string_view caption1, std::string_view caption2,
                    std::string_view caption3) {
  TMessageForm form(MessageSettings(), ConvertMessageText(text), caption1, caption2, caption3);
  ShowModalForm(form);
  return form.Result();
}

std::string AskText(std::string_view text, std::string_view defaultText) {
  TMessageForm form(MessageSettings(), ConvertMessageText(text), std::string(defaultText));
  ShowModalForm(form);
  return form.FieldText();
}

int ShowMenuAt(int x, int y, std::string_view text) {
  std::vector<std::string> items;
  // Splits on '|': "a||b" gives "a", "", "b", while a trailing bar adds no empty item and empty
  // text gives none.
  while (!text.empty()) {
    const size_t bar = text.find('|');
    items.emplace_back(text.substr(0, bar));
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  }
  const std::optional<int> chosen = Platform().Dialogs().ShowMenu(x, y, items);
  ClearInput();
  return chosen.value_or(-1);
}
