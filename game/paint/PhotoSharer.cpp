// Desktop photo sharing: the pictures folder of the XDG user directories.
#include "game/paint/PhotoSharer.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace game {

std::string PhotoSharer::SafeFileName(const std::string& playerName, const std::string& suffix) {
    std::string name;
    // Works on bytes, so a letter that takes two bytes in UTF-8 becomes two underscores: "Zoë"
    // turns into "Zo__". The suffix is added unchanged, which keeps the dot of its extension.
    for (const unsigned char c : playerName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        name += plain ? static_cast<char>(c) : '_';
    }
    // Reached only for an empty player name, since each byte adds one character.
    if (name.empty()) name = "player";
    return name + suffix;
}

std::unique_ptr<PhotoSharer> PhotoSharer::CreateDefault() {
    return std::make_unique<DesktopPhotoSharer>();
}

std::filesystem::path DesktopPhotoSharer::PicturesFolder() {
    // An unset, empty or relative value falls through to the home folder.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "Pictures";
    return "Pictures";
}

std::filesystem::path DesktopPhotoSharer::PhotoPath(const std::string& screenshotName) const {
    // A folder given to the constructor comes first; otherwise the environment is read again on
    // each call.
    const std::filesystem::path folder = folder_.empty() ? PicturesFolder() : folder_;
    std::error_code ec;
    // This overload reports failure through ec and does not throw. A folder that already exists is
    // no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        eng::Log::Warning("Photo: cannot create the pictures folder " + folder.string() + ": " +
                          ec.message());
        // The empty path tells the caller that there is nowhere to write.
        return {};
    }
    return folder / screenshotName;
}

std::string DesktopPhotoSharer::Share(const std::filesystem::path& path, const std::string& /*shareSubject*/,
                                      const std::string& /*shareMessage*/) {
    // There is no share sheet on desktop: the saved file is the photo.
    eng::Log::Info("Photo: no share sheet on this platform; saved " + path.string());
    return "Photo saved: " + path.string();
}

}  // namespace game
