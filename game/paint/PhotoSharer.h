// PhotoSharer: where a butterfly photo goes once it is taken. Desktop keeps the PNG in the user's
// pictures folder; Android hands it to the platform's share sheet behind the same call.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace game {

class PhotoSharer {
  public:
    virtual ~PhotoSharer() = default;

    // Where the screenshot named `screenshotName` is to be written. Empty when there is nowhere.
    virtual std::filesystem::path PhotoPath(const std::string& screenshotName) const = 0;
    // The screenshot is (being) written at `path`; offer it. Returns the line the player is shown.
    virtual std::string Share(const std::filesystem::path& path, const std::string& shareSubject,
                              const std::string& shareMessage) = 0;

    // Makes a photo file name from a player name: anything but letters, digits, '-' and '_' becomes
    // '_', so a typed name can never point the file into another folder.
    static std::string SafeFileName(const std::string& playerName, const std::string& suffix);
    // The platform's sharer for this build (desktop: the pictures folder).
    static std::unique_ptr<PhotoSharer> CreateDefault();
};

// Saves photos into $XDG_PICTURES_DIR (when absolute), else ~/Pictures, else the current folder's
// "Pictures"; a second photo of the same name overwrites the first.
class DesktopPhotoSharer : public PhotoSharer {
  public:
    DesktopPhotoSharer() = default;
    explicit DesktopPhotoSharer(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path PhotoPath(const std::string& screenshotName) const override;
    std::string Share(const std::filesystem::path& path, const std::string& shareSubject,
                      const std::string& shareMessage) override;
    static std::filesystem::path PicturesFolder();

  private:
    std::filesystem::path folder_;
};

}  // namespace game
