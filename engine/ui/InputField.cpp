// InputField typing and display.
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace eng {

void InputField::SetText(std::string text) {
    // Setting an equal text raises no event, so a listener that writes the same text back does not
    // loop.
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.Invoke(text_);
}

void InputField::OnDeselect() {
    // Focus is cleared before the event, so onEndEdit fires once per focus even if a listener
    // calls this again.
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

bool InputField::ProcessTyping(std::string_view typed) {
    bool changed = false;
    // Focus is tested again for each character, and utf8::Next moves `i` past the whole code
    // point.
    for (std::size_t i = 0; i < typed.size() && focused_;) {
        char32_t c = utf8::Next(typed, i);
        if (c == '\b') {
            if (!text_.empty()) {
                // Removes a whole code point, so a two-byte "é" goes in one step.
                text_.erase(text_.size() - utf8::LastCodePointSize(text_));
                changed = true;
            }
            continue;
        }
        if (c == '\n') {  // Return ends editing; what follows in this frame is not typed into the field
            // A pending change is reported first, so onValueChanged comes before onEndEdit.
            if (changed) onValueChanged.Invoke(text_);
            changed = false;
            OnDeselect();
            break;
        }
        if (c < 0x20) continue;
        // Counted in code points and again for each character, so a deletion in the same batch
        // makes room: with a limit of 3, "abcd\be" drops d, deletes c and ends as "abe".
        const std::size_t length = utf8::Length(text_);
        if (characterLimit > 0 && length >= static_cast<std::size_t>(characterLimit)) continue;
        if (onValidateInput) c = onValidateInput(text_, static_cast<int>(length), c);
        // Tested after the validator because it may return any value; surrogates and values above
        // 0x10FFFF have no valid UTF-8 form.
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;  // refused or not a character
        utf8::Append(text_, c);
        changed = true;
    }
    // One event for the whole batch, not one per character.
    if (changed) onValueChanged.Invoke(text_);
    return changed;
}

Text* InputField::TextChild() const {
    // An assigned component wins; otherwise the child is looked up by name on each call.
    if (Text* t = textComponent.Get()) return t;
    Transform* child = transform().Find("Text");
    return child ? child->gameObject().GetComponent<Text>() : nullptr;
}

Text* InputField::PlaceholderChild() const {
    if (Text* t = placeholder.Get()) return t;
    Transform* child = transform().Find("Placeholder");
    return child ? child->gameObject().GetComponent<Text>() : nullptr;
}

void InputField::UpdateChildren() {
    if (Text* t = TextChild()) t->text = text_;
    if (Text* p = PlaceholderChild()) p->gameObject().SetActive(text_.empty());
}

}  // namespace eng
