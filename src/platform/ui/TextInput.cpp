/*
 * Feeds typed UTF-8 into a label while focused. The label's text is the only store of the entry,
 * and the default text sits in that same label as a hint, so setFocus() swaps the two as focus
 * comes and goes. Each update takes focus first, then appends, erases and finally handles Enter.
 */
#include "platform/ui/TextInput.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace taxi {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += !continuation(c);
    return n;
}

// Bytes of the UTF-8 sequence that starts with `lead`; 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 could only encode ASCII in overlong form, and those above 0xF4 would
    // pass the end of Unicode.
    if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
    return 0;
}

}  // namespace

std::string appendTyped(std::string text, std::string_view typed, std::size_t maxCharacters) {
    std::size_t count = characterCount(text);
    for (std::size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        const std::size_t n = sequenceLength(lead);
        bool whole = n > 0 && i + n <= typed.size();
        for (std::size_t k = 1; whole && k < n; ++k) whole = continuation(static_cast<unsigned char>(typed[i + k]));
        if (!whole) {
            ++i;  // a broken sequence: skip its byte
            continue;
        }
        const bool control = n == 1 && (lead < 0x20 || lead == 0x7F);
        if (!control) {
            // At the limit the rest of the input is dropped. Control characters do not count, and
            // a text already too long is not cut.
            if (count >= maxCharacters) break;
            text.append(typed.substr(i, n));
            ++count;
        }
        i += n;
    }
    return text;
}

// Pops continuation bytes up to and including the lead: for C3 A9, both bytes go. Empty text stays
// empty.
std::string eraseLastCharacter(std::string text) {
    while (!text.empty()) {
        const bool lead = !continuation(static_cast<unsigned char>(text.back()));
        text.pop_back();
        if (lead) break;
    }
    return text;
}

void TextInput::start() {
    if (Button* b = gameObject().getComponent<Button>()) {
        // The handler holds a Ref, not a bare pointer, so a click after this component is gone
        // does nothing.
        Ref<TextInput> self = this;
        b->onClick.add([self] {
            if (TextInput* t = self.get()) t->setFocus(true);
        });
    }
}

void TextInput::onEnable() {
    if (Input* input = runtime().service<Input>()) input->setTextInput(true);
}

void TextInput::onDisable() {
    // Giving up focus here puts the hint back if the entry was empty.
    setFocus(false);
    if (Input* input = runtime().service<Input>()) input->setTextInput(false);
}

void TextInput::setFocus(bool on) {
    if (on == focused_) return;
    focused_ = on;
    Label* l = label_.get();
    if (!l) return;
    // An entry identical to the default text is treated as the hint and cleared.
    if (on && l->text() == defaultText_) l->setText("");
    if (!on && l->text().empty()) l->setText(defaultText_);
}

void TextInput::update() {
    Label* l = label_.get();
    const Input* input = runtime().service<Input>();
    if (!l || !input) return;
    // Focus comes before appending, so the hint is gone when the first character arrives.
    if (!input->typedText().empty()) setFocus(true);
    if (!focused_) return;
    if (!input->typedText().empty()) l->setText(appendTyped(l->text(), input->typedText(), maxCharacters_));
    if (input->keyDown(Key::Backspace)) l->setText(eraseLastCharacter(l->text()));
    // Handled last so that text typed in the same frame is still added.
    if (input->keyDown(Key::Enter)) setFocus(false);
}

}  // namespace taxi
