// lumiwing-levels: the level maker's command. `generate` draws a garden's source pictures and plant
// list from its recipe; `build` turns the pictures into the terrain data the garden loads.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "content/gardens/GardenNames.h"
#include "content/textures/PixelPainter.h"
#include "content/textures/TextureResources.h"
#include "content/tools/LevelBuilder.h"
#include "content/tools/WaypointFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace {

// Reads the arguments in main, picks the gardens to work on and runs Generate or Build on each, or
// hands the whole run to WritePictures. Generate writes source files into a garden's level folder
// and Build reads them from that same folder, so a changed recipe reaches the terrain data only
// after generate and then build. Both print their error and return false, which main turns into
// exit code 1. Arguments that make no sense print this text and give 2.
constexpr const char* kUsage =
    "usage: lumiwing-levels generate|build GARDEN|all [--content DIR]\n"
    "  generate  draw the source pictures (height.png, weights.png, grass0.png, grass1.png) and\n"
    "            plants.json of the garden from its recipe, replacing the ones there\n"
    "  build     build the terrain data (terrain.lwt) from the garden's source pictures, after\n"
    "            checking that every link of its waypoints.json names a node\n"
    "  GARDEN    \"Old Sycamore\", \"Golden Pond\", \"Jardin de Nuit\" or its folder name\n"
    "  --content the content folder holding levels/ (default: this source tree's)\n"
    "usage: lumiwing-levels pictures DIR\n"
    "  pictures  write every picture of the game (wings, brushes, icons, ground, rooms) as PNGs\n"
    "usage: lumiwing-levels --help\n";

bool Generate(content::Garden garden, const std::filesystem::path& contentDir) {
    const auto folder = content::LevelBuilder::LevelFolder(contentDir, garden);
    std::string error;
    if (!content::LevelBuilder::SaveSources(content::LevelBuilder::Generate(garden), folder, &error)) {
        std::cerr << "lumiwing-levels: " << error << '\n';
        return false;
    }
    std::cout << "generated " << folder.string() << '\n';
    return true;
}

bool Build(content::Garden garden, const std::filesystem::path& contentDir) {
    const auto folder = content::LevelBuilder::LevelFolder(contentDir, garden);
    std::string error;
    const auto sources = content::LevelBuilder::LoadSources(garden, folder, &error);
    if (!sources) {
        std::cerr << "lumiwing-levels: " << error << '\n';
        return false;
    }
    // The hop graph is checked here, so a link to no node stops the build instead of a level start.
    if (!content::WaypointFile::Load(folder, &error)) {
        std::cerr << "lumiwing-levels: " << error << '\n';
        return false;
    }
    const auto bytes = content::LevelBuilder::BuildFile(garden, *sources);
    const auto target = folder / content::LevelBuilder::kTerrainFile;
    // The bytes go to a side file that is renamed onto the target only after a good write, so a
    // failed write leaves the earlier terrain file as it was.
    std::ofstream out(target.string() + ".tmp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so a disk that fills up at the very end shows
    // in the test of out below. It also has to happen before the rename.
    out.close();
    std::error_code ec;
    // The rename runs only if the stream is still good. The comma makes ec the value tested, and
    // passing ec makes rename report a failure there instead of throwing.
    if (!out || (std::filesystem::rename(target.string() + ".tmp", target, ec), ec)) {
        std::cerr << "lumiwing-levels: cannot write " << target.string() << '\n';
        return false;
    }
    std::cout << "built " << target.string() << " (" << bytes.size() << " bytes)\n";
    return true;
}

// Every registered picture as a PNG named after its path ("Textures/Icons/heart" -> Icons_heart.png).
int WritePictures(const std::filesystem::path& dir) {
    content::RegisterTextures();
    // Makes missing parent folders too and accepts a folder that already exists. With no error
    // code passed, a real failure throws.
    std::filesystem::create_directories(dir);
    int written = 0;
    for (const std::string& path : content::TexturePaths()) {
        const auto texture = eng::Resources::Load<eng::Texture2D>(path);
        if (!texture) continue;
        // Cuts the first folder only. In a path without a slash, find gives npos, and npos + 1
        // wraps to 0, which keeps the whole path.
        std::string file = path.substr(path.find('/') + 1);
        // Deeper slashes would name subfolders that nobody made, so they become underscores and
        // each PNG lands directly in dir.
        for (char& c : file)
            if (c == '/' || c == ' ') c = '_';
        const auto png = texture->EncodeToPNG();
        std::ofstream(dir / (file + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ++written;
    }
    // A contact sheet of everything at 96 x 96 on a mid grey, for reviewing the set as one hand.
    const auto& paths = content::TexturePaths();
    constexpr int kCell = 96, kColumns = 10;
    // Rounds up so a part-filled last row still gets its space: 23 pictures give (23 + 9) / 10 = 3
    // rows, a sheet 288 pixels high.
    const int rows = static_cast<int>((paths.size() + kColumns - 1) / kColumns);
    content::PixelPainter sheet(kCell * kColumns, kCell * rows, eng::Color(0.5f, 0.5f, 0.5f, 1));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto texture = eng::Resources::Load<eng::Texture2D>(paths[i]);
        // Cells fill from left to right, and the first row has the largest y. With 3 rows, picture
        // 13 is in column 3 of the second row: x0 = 288 and y0 = (3 - 1 - 1) * 96 = 96.
        const int x0 = static_cast<int>(i % kColumns) * kCell,
                  y0 = (rows - 1 - static_cast<int>(i / kColumns)) * kCell;
        // Two pixels stay grey on each side, so neighbouring pictures are 4 pixels apart and each
        // is drawn 92 x 92.
        for (int y = 2; y < kCell - 2; ++y)
            for (int x = 2; x < kCell - 2; ++x) {
                // Maps the 92 drawn pixels to 0 up to 91/92, whatever the picture's own size, so
                // one that is not square is stretched to fill its cell.
                const eng::Color c =
                    texture->GetPixelBilinear((x - 2.0f) / (kCell - 4), (y - 2.0f) / (kCell - 4));
                // The picture's alpha goes in as the blend amount and the colour itself is opaque,
                // so clear parts leave the grey showing.
                sheet.Blend(x0 + x, y0 + y, eng::Color(c.r, c.g, c.b, 1), c.a);
            }
    }
    const auto png = sheet.ToTexture("contact")->EncodeToPNG();
    std::ofstream(dir / "contact-sheet.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::cout << "wrote " << written << " pictures and contact-sheet.png to " << dir.string() << '\n';
    return written > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path contentDir = content::LevelBuilder::DefaultContentDir();
    // The option may stand anywhere. It is removed together with its value before the counts are
    // checked, so "--content x build all" is judged as "build all". Only the first one is taken,
    // and one without a value stays in args as an ordinary word.
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--content" && i + 1 < args.size()) {
            contentDir = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // The content folder plays no part here: the argument is the folder to write to.
    if (args.size() == 2 && args[0] == "pictures") return WritePictures(args[1]);
    if (args.size() != 2 || (args[0] != "generate" && args[0] != "build")) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<content::Garden> gardens;
    if (args[1] == "all") {
        gardens.assign(content::kGardens.begin(), content::kGardens.end());
    } else if (auto garden = content::GardenFromName(args[1])) {
        gardens.push_back(*garden);
    } else {
        std::cerr << "lumiwing-levels: no garden named '" << args[1] << "'\n" << kUsage;
        return 2;
    }
    bool ok = true;
    // The call stands to the left of && so that it runs even when ok is already false. One
    // garden's failure then doesn't keep the next from being made, but still decides the exit
    // code.
    for (content::Garden garden : gardens)
        ok = (args[0] == "generate" ? Generate(garden, contentDir) : Build(garden, contentDir)) && ok;
    return ok ? 0 : 1;
}
