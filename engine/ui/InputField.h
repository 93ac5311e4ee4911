// InputField: a retained one-line text entry. A click focuses it; while focused it takes the typed
// text (Input::inputString): characters pass onValidateInput and the character limit, "\b" deletes
// the last character, Return ends editing. Its child "Text" shows the text, its child "Placeholder"
// shows while the text is empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Text;

class InputField : public Selectable {
  public:
    // (text so far, index where the character goes, character) → the character to insert, or '\0'
    // to reject it.
    using Validator = std::function<char32_t(const std::string& text, int index, char32_t c)>;

    int characterLimit = 0;  // in characters; 0: no limit
    Validator onValidateInput;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    Ref<Text> textComponent;  // set by ui::CreateInputField; else the child "Text"
    Ref<Text> placeholder;    // else the child "Placeholder"

    const std::string& text() const { return text_; }
    // Sets the text as it is (no validation), shown from the next pass.
    void SetText(std::string text);
    bool isFocused() const { return focused_; }

    // Applies one frame's typed text; true when the text changed.
    bool ProcessTyping(std::string_view typed);
    // Refreshes the text and placeholder children (each interface pass, before drawing).
    void UpdateChildren();

    void OnSelect() override { focused_ = true; }
    void OnDeselect() override;

  private:
    Text* TextChild() const;
    Text* PlaceholderChild() const;

    std::string text_;
    bool focused_ = false;
};

}  // namespace eng
