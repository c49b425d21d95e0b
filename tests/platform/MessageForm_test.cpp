// The message form and the high-score form apart from any window: the text conversion, the layout, how keys,
// characters, clicks and scripted answers close them, and what absurd settings and texts leave of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageForm.h"
#include "platform/ScoreForm.h"

namespace {

// Codes the tests send: Enter and Escape go out both as key-down codes and as character codes, Alt
// only as a key, and Backspace only as a character.
constexpr int kEnter = 13, kEscape = 27, kAlt = 18, kBackspace = 8;

// The cast through unsigned char keeps bytes above 127 from turning into negative character codes.
std::vector<InputEvent> Typed(std::string_view text) {
  std::vector<InputEvent> events;
  for (char c : text) events.push_back(InputEvent::Char(static_cast<unsigned char>(c)));
  return events;
}

// A click of the left button at (x, y) of the client area.
std::vector<InputEvent> ClickAt(double x, double y) {
  // The move comes first, so the press and the release both find the pointer over the same spot;
  // the click test further down needs exactly that.
  return {InputEvent::MouseMove(x, y), InputEvent::Button(true, 1), InputEvent::Button(false, 1)};
}

// Events reach the form one at a time and in order, which matters where state carries over, such
// as Alt being held before a character arrives.
void Feed(ModalForm& form, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) form.Take(e);
}

// A backslash before '#' keeps a literal '#' and is itself dropped, so "a\\#b" (a, backslash, #,
// b) gives "a#b"; every other '#' becomes a carriage return, even at either end.
TEST(MessageText, HashesBecomeLineBreaksUnlessEscaped) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a#b", "a\rb"}, {"a\\#b", "a#b"}, {"end#", "end\r"}, {"\\#start", "#start"}, {"##", "\r\r"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertMessageText(c.in), c.out) << c.in;
}

// Only the last ampersand counts: "Save &as &Copy" gives 'C'. A trailing '&' with nothing after it
// gives '\0', the same as no ampersand at all.
TEST(MessageText, ShortcutIsTheCharacterAfterTheLastAmpersand) {
  EXPECT_EQ(ShortcutLetter("&Yes"), 'Y');
  EXPECT_EQ(ShortcutLetter("Save &as &Copy"), 'C');
  EXPECT_EQ(ShortcutLetter("Yes"), '\0');
  EXPECT_EQ(ShortcutLetter("Yes&"), '\0');
}

TEST(MessageForm, LaysOutButtonsAndFieldFromTheBottom) {
  const RMessageSettings settings;
  TMessageForm message(settings, "Hello", "A", "B", "C");
  EXPECT_EQ(message.Width(), 320);
  EXPECT_EQ(message.Height(), message.LabelHeight() + 25 + 48);
  // The buttons' row: 25-high buttons sit 16 above the bottom edge, so their tops are at Height()
  // - 41.
  const int top = message.Height() - 16 - 25;
  // Buttons start 24 from the left and step 96 apart, giving 24, 120 and 216; the third ends at
  // 296, which is 24 short of the default width of 320, matching the 80-wide button of the fixed
  // case below.
  EXPECT_EQ(message.Button(1).left, 24);
  EXPECT_EQ(message.Button(2).left, 120);
  EXPECT_EQ(message.Button(3).left, 216);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(message.Button(k).top, top);

  // A form with only a prompt and a default text shows only the middle button.
  TMessageForm ask(settings, "Name?", "player");
  EXPECT_FALSE(ask.Button(1).visible);
  EXPECT_TRUE(ask.Button(2).visible);
  EXPECT_FALSE(ask.Button(3).visible);
  EXPECT_GT(ask.Height(), message.Height());
  // Moved around, this says the field's top lies exactly as far above the buttons' row as the
  // asking form is taller than the plain one: if it is 40 taller, FieldTop() is Button(2).top -
  // 40.
  EXPECT_EQ(ask.FieldTop() + 16, ask.Button(2).top - (ask.Height() - message.Height() - 16));

  RMessageSettings sized;
  sized.width = 500;
  sized.height = 90;
  // Set sizes are used as given, and button 3 stays at the right edge even when buttons 1 and 2
  // are empty: 500 - 24 - 80 = 396.
  TMessageForm fixed(sized, "Hello", "", "OK", "");
  EXPECT_EQ(fixed.Width(), 500);
  EXPECT_EQ(fixed.Height(), 90);
  EXPECT_EQ(fixed.Button(3).left, 500 - 24 - 80);
}

TEST(MessageForm, KeysCharactersClicksAndTheCloseButtonGiveTheResult) {
  const RMessageSettings settings;
  const struct {
    const char* name;
    const char* captions[3];
    std::vector<InputEvent> events;
    bool closed;
    int result;
  } cases[] = {
      {"Enter", {"Yes", "", "No"}, {InputEvent::Key(true, kEnter), InputEvent::Char(kEnter)}, true, 1},
      {"Escape", {"Yes", "", "No"}, {InputEvent::Key(true, kEscape), InputEvent::Char(kEscape)}, true, 0},
      {"space", {"Yes", "", "No"}, Typed(" "), true, 1},
      {"no shortcut without &", {"Yes", "", "No"}, Typed("yYnN"), false, 0},
      {"letter, either case", {"&Yes", "", "&No"}, Typed("n"), true, 3},
      {"first match wins", {"&Nah", "&No", "&Never"}, Typed("N"), true, 1},
      {"Alt and the key", {"&Yes", "", "&No"}, {InputEvent::Key(true, kAlt), InputEvent::Key(true, 'N')}, true, 3},
      {"Alt held: characters are keys'", {"&Yes", "", "&No"}, {InputEvent::Key(true, kAlt), InputEvent::Char('n')}, false, 0},
      {"Alt released", {"&Yes", "", "&No"},
       {InputEvent::Key(true, kAlt), InputEvent::Key(false, kAlt), InputEvent::Char('y')}, true, 1},
      {"click on button 3", {"&Yes", "", "&No"}, ClickAt(220, 0), true, 3},
      {"close button", {"Yes", "", "No"}, {InputEvent::Close()}, true, 0},
      {"hidden button's letter", {"", "&Maybe", ""}, Typed("y"), false, 0},
  };
  // Each case gets a fresh form, so no key state such as a held Alt carries over between cases.
  for (const auto& c : cases) {
    TMessageForm form(settings, "Question", c.captions[0], c.captions[1], c.captions[2]);
    // The table is const, so the events are copied before the click's y is set to the row, which
    // is known only once the form has been built.
    std::vector<InputEvent> events = c.events;
    // Clicks are given at the buttons' row.
    for (InputEvent& e : events)
      if (e.kind == InputKind::MouseMove) e.y = form.Button(3).top + 5;
    Feed(form, events);
    // A form that is still open reports 0, the same result as Escape or the close button.
    EXPECT_EQ(form.Closed(), c.closed) << c.name;
    EXPECT_EQ(form.Result(), c.result) << c.name;
  }
}

// The button is pressed inside button 1, the pointer moves 10 pixels left of its edge, and the
// release there does nothing; only a press and a release both over the button close the form.
TEST(MessageForm, ClickCountsOnlyWhenReleasedOverThePressedButton) {
  const RMessageSettings settings;
  TMessageForm form(settings, "Question", "Yes", "", "No");
  const TMyButton& b1 = form.Button(1);
  Feed(form, {InputEvent::MouseMove(b1.left + 2, b1.top + 2), InputEvent::Button(true, 1),
              InputEvent::MouseMove(b1.left - 10, b1.top + 2), InputEvent::Button(false, 1)});
  EXPECT_FALSE(form.Closed());
  Feed(form, ClickAt(b1.left + 2, b1.top + 2));
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(form.Result(), 1);
}

// The default text starts selected. The first character or Backspace replaces it, so "Ann y" gives
// exactly "Ann y" and a lone Backspace gives "". Enter and Escape both keep what is in the field.
TEST(MessageForm, FieldReplacesItsSelectedDefaultAndKeepsItsTextHoweverClosed) {
  const RMessageSettings settings;
  const struct {
    std::vector<InputEvent> events;
    const char* text;
  } cases[] = {
      {{InputEvent::Key(true, kEnter)}, "player"},
      {{InputEvent::Key(true, kEscape)}, "player"},
      {Typed("Ann y"), "Ann y"},  // space and letters are typed, not buttons
      {{InputEvent::Char(kBackspace)}, ""},
      {{InputEvent::Char('A'), InputEvent::Char('b'), InputEvent::Char(kBackspace), InputEvent::Char('c')}, "Ac"},
  };
  for (const auto& c : cases) {
    TMessageForm form(settings, "Name?", "player");
    Feed(form, c.events);
    // Enter closes every case the same way, so the text compared is the one the events left.
    form.Take(InputEvent::Key(true, kEnter));
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(form.FieldText(), c.text);
    EXPECT_EQ(form.AnswerText(), c.text);
  }
}

// An answer matches a caption with letter case and '&' ignored, or names a visible button by its
// number. "2" names the hidden middle button and gives 0, as do unknown and empty answers.
TEST(MessageForm, ScriptedAnswersCloseAsTheyNameAButtonOrNumber) {
  const RMessageSettings settings;
  const struct {
    const char* answer;
    int result;
  } cases[] = {
      {"yes", 1}, {"No", 3}, {"NO", 3}, {"3", 3}, {"0", 0}, {"2", 0} /* no button 2 */, {"maybe", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    TMessageForm form(settings, "Q", "&Yes", "", "&No");
    form.Answer(c.answer);
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(form.Result(), c.result) << c.answer;
    // What a recording writes closes a form the same way again.
    TMessageForm again(settings, "Q", "&Yes", "", "&No");
    // AnswerText() of a closed form, fed back into a fresh one, must give the same result, so a
    // recorded session replays identically.
    again.Answer(form.AnswerText());
    EXPECT_EQ(again.Result(), c.result) << c.answer;
  }
  TMessageForm ask(settings, "Name?", "player");
  ask.Answer("Zoe");
  EXPECT_EQ(ask.FieldText(), "Zoe");
}

TEST(MessageForm, AbsurdSizesAndHugeTextsAreHeldToTheLargestForm) {
  // Just over 1 MiB of short words with a '#' in every repeat, so the label wraps into very many
  // lines; the unbroken text below has nowhere to wrap.
  const std::string huge = [] {
    std::string text;
    while (text.size() < (1 << 20)) text += "word word# ";
    return text;
  }();
  const std::string unbroken(1 << 20, 'x');
  const struct {
    int32_t width, height;
    const std::string* text;
  } cases[] = {
      {100000, 100000, &huge}, {-5, -5, &huge}, {1, 1, &unbroken}, {INT32_MAX, 3, &unbroken}, {2, INT32_MIN, &huge},
  };
  for (const auto& c : cases) {
    RMessageSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    // The position is pushed to both integer extremes as well, together with a caption bar
    // carrying the whole text.
    settings.x = INT32_MIN;
    settings.y = INT32_MAX;
    settings.caption = true;
    settings.captionText = *c.text;
    TMessageForm form(settings, ConvertMessageText(*c.text), "&Yes", "&Maybe", "&No");
    const CBitmap32& image = form.Image();
    EXPECT_GE(form.Width(), 1);
    EXPECT_LE(form.Width(), kMaxFormSide);
    EXPECT_GE(form.Height(), 1);
    EXPECT_LE(form.Height(), kMaxFormSide);
    EXPECT_EQ(image.Width(), form.Width());
    EXPECT_EQ(image.Height(), form.Height());
    EXPECT_EQ(FormCaptionBar(form.Frame(), form.Width()).Width(), form.Width());
    // A shortcut letter alone is not a scripted answer: "m" names no caption, so the result is 0
    // even though &Maybe is shown.
    form.Answer("m");
    EXPECT_EQ(form.Result(), 0);
  }
}

TEST(MessageForm, DrawsTheBackgroundStretchedAndTheButtonPicturesByState) {
  RMessageSettings settings;
  settings.background = CBitmap32::Filled(2, 2, 0x0000FF);  // red
  settings.buttonPictures = {CBitmap32::Filled(40, 20, 0x00FF00), CBitmap32::Filled(40, 20, 0xFF0000),
                             CBitmap32::Filled(40, 20, 0xFFFFFF)};
  settings.width = 300;
  TMessageForm form(settings, "", "", "", "OK");
  const TMyButton& b = form.Button(3);
  EXPECT_EQ(b.width, 40);
  // The 2x2 background is stretched over the whole form. The setting 0x0000FF reads back as
  // 0xFFFF0000: full alpha, with the first and third colour bytes in swapped places.
  EXPECT_EQ(form.Image().Pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(form.Image().Pixel(b.left + 1, b.top + 1), 0xFF00FF00u);
  // The three pictures are the button's normal look, its look under the pointer, and its look
  // while pressed, and each is 40 wide, which sets the button's width.
  form.Take(InputEvent::MouseMove(b.left + 1, b.top + 1));
  EXPECT_EQ(form.Image().Pixel(b.left + 1, b.top + 1), 0xFF0000FFu);
  form.Take(InputEvent::Button(true, 1));
  EXPECT_EQ(form.Image().Pixel(b.left + 1, b.top + 1), 0xFFFFFFFFu);
}

TEST(ScoreForm, TypesTheNewPlacesNameAndClosesOnEnterOrEscape) {
  RHighscoreList list;
  // Scores fall from 100 by one per place, so the list is full and ordered.
  for (int i = 0; i < kHighscorePlaces; ++i) list[i] = {"p" + std::to_string(i + 1), 100 - i};
  const struct {
    int place;
    std::vector<InputEvent> events;
    const char* typed;
  } cases[] = {
      {3, Typed("Ann"), "Ann"},
      {3, {InputEvent::Char('A'), InputEvent::Char(kBackspace), InputEvent::Char(kBackspace), InputEvent::Char('B')}, "B"},
      {0, Typed("Ann"), ""},  // no new place: nothing is typed
  };
  for (const auto& c : cases) {
    for (int closing : {kEnter, kEscape}) {
      TScoreForm form({}, list, c.place);
      Feed(form, c.events);
      EXPECT_FALSE(form.Closed());
      form.Take(InputEvent::Key(true, closing));
      EXPECT_TRUE(form.Closed());
      EXPECT_EQ(form.TypedName(), c.typed);
    }
  }
  TScoreForm form({}, list, 1);
  // Typing stops at kMaxTypedName characters, and with default settings the form's image is 360 by
  // 400.
  Feed(form, Typed(std::string(1000, 'z')));
  EXPECT_EQ(form.TypedName().size(), TScoreForm::kMaxTypedName);
  EXPECT_EQ(form.Image().Width(), 360);
  EXPECT_EQ(form.Image().Height(), 400);
}

}  // namespace
