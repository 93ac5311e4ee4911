// GUISkin: a named set of GUIStyles. The default skin carries the standard control styles in the
// game's cream and leaf-green; content code makes its own skins by copying and adding styles.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/GUIStyle.h"

namespace eng {

class GUISkin {
  public:
    std::string name;
    // The screen size the skin's styles and the screens drawn with it are made for; (0, 0): pixels as
    // they are. GUIUtility::ScaleToSkin draws at the factor this gives for the screen.
    Vector2 referenceResolution{0, 0};

    // Screen pixels per unit of the skin on the current screen (InterfaceScale).
    float scaleFactor() const;

    // "label", "box", "button", "textfield", "textarea", "horizontalslider", "horizontalsliderthumb",
    // "verticalscrollbar", "verticalscrollbarthumb", "horizontalscrollbar", "horizontalscrollbarthumb",
    // "window".
    static std::shared_ptr<GUISkin> CreateDefault();
    // The process-wide default skin (created on first use).
    static const std::shared_ptr<GUISkin>& Default();

    // Replaces a style of the same name or adds it.
    GUIStyle& AddStyle(GUIStyle style);
    // nullptr when the skin has no style of this name.
    const GUIStyle* FindStyle(std::string_view styleName) const;
    GUIStyle* FindStyle(std::string_view styleName);
    // A missing name logs once and gives the "label" style (or an empty one), so a typo shows as
    // plain text instead of failing.
    const GUIStyle& GetStyle(std::string_view styleName) const;
    const std::vector<GUIStyle>& styles() const { return styles_; }

  private:
    std::vector<GUIStyle> styles_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
