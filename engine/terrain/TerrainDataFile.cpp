// Terrain files. Both formats share one description (JSON) of sizes and kinds; the binary format
// follows it with the raw grids and plant records, the JSON format holds them as arrays.
#include "engine/terrain/TerrainDataFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/terrain/TerrainData.h"

namespace eng {

using nlohmann::json;

namespace {

// Turns terrain content into bytes or text and back, and saves or loads it as one file. Writing
// starts from Describe, the JSON description that both formats carry; ToBinary appends raw grids
// and plant records to it, ToJson adds them as arrays. Reading goes through FromBytes, which picks
// the format by the leading bytes; Build then creates the data from the description, and SetGrids
// and SetTrees fill it. Build must come first, since the grid lengths follow from the resolutions
// and kinds it sets. Helpers that meet bad input throw, and FromBytes turns that into a null
// result and a message.
constexpr char kMagic[8] = {'L', 'W', 'T', 'E', 'R', 'R', 'A', '\n'};
constexpr const char* kJsonFormatName = "lumiwing-terrain";
// Bytes of one plant in the binary format: six floats (position, two scales, rotation), two
// colours of four bytes each and a 32-bit kind index, 36 in all. ToBinary and ReadBinary must
// change together with it, because the length check in ReadBinary relies on it.
constexpr std::size_t kTreeRecordBytes = 6 * 4 + 4 + 4 + 4;

// Thrown by Fail and caught in FromBytes, so it stays inside this file; code that calls the
// helpers by another route has to catch it as well.
struct FileError {
    std::string what;
};

[[noreturn]] void Fail(std::string what) {
    throw FileError{std::move(what)};
}

json Vec(const Vector2& v) {
    return json::array({v.x, v.y});
}
json Vec(const Vector3& v) {
    return json::array({v.x, v.y, v.z});
}
json Col(const Color& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// A missing key makes at() throw json::exception, which FromBytes also catches. Finiteness is
// tested after the conversion to float, because a number such as 1e300 is finite as a double but
// has no finite float.
float Num(const json& j, const char* key) {
    const json& v = j.at(key);
    if (!v.is_number()) Fail(std::string(key) + " is not a number");
    const float f = v.get<float>();
    if (!std::isfinite(f)) Fail(std::string(key) + " is not finite");
    return f;
}

// Accepts lo..hi inclusive and rejects instead of clamping. A number written as 33.0 is refused,
// since JSON holds it as a float. The range is tested on the long long, before the cast to int
// could cut off high bits.
int Int(const json& j, const char* key, int lo, int hi) {
    const json& v = j.at(key);
    if (!v.is_number_integer()) Fail(std::string(key) + " is not a whole number");
    const long long i = v.get<long long>();
    if (i < lo || i > hi)
        Fail(std::string(key) + " = " + std::to_string(i) + " is outside " + std::to_string(lo) + ".." +
             std::to_string(hi));
    return static_cast<int>(i);
}

// The element count is compared before anything is reserved, so the allocation is never larger
// than the array that was really parsed. The vector and colour readers below use it with counts of
// 2, 3 and 4.
std::vector<float> Floats(const json& j, const char* key, std::size_t count) {
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != count)
        Fail(std::string(key) + " needs " + std::to_string(count) + " numbers");
    std::vector<float> out;
    out.reserve(count);
    for (const json& e : v) {
        if (!e.is_number()) Fail(std::string(key) + " holds a value that is not a number");
        out.push_back(e.get<float>());
        if (!std::isfinite(out.back())) Fail(std::string(key) + " holds a value that is not finite");
    }
    return out;
}

Vector2 ReadVec2(const json& j, const char* key) {
    auto f = Floats(j, key, 2);
    return {f[0], f[1]};
}
Vector3 ReadVec3(const json& j, const char* key) {
    auto f = Floats(j, key, 3);
    return {f[0], f[1], f[2]};
}
Color ReadColor(const json& j, const char* key) {
    auto f = Floats(j, key, 4);
    return {f[0], f[1], f[2], f[3]};
}
std::string Text(const json& j, const char* key) {
    const json& v = j.at(key);
    if (!v.is_string()) Fail(std::string(key) + " is not text");
    return v.get<std::string>();
}

// Build reads these keys back by the same names, so a key renamed here must be renamed there.
// treeCount is the exception: ReadBinary needs it to size the plant records, while ReadJson goes
// by the length of its own list.
json Describe(const TerrainData& d) {
    json h;
    h["size"] = Vec(d.size());
    h["heightmapResolution"] = d.heightmapResolution();
    h["alphamapResolution"] = d.alphamapResolution();
    h["detailResolution"] = d.detailResolution();
    h["detailResolutionPerPatch"] = d.detailResolutionPerPatch();
    h["splatPrototypes"] = json::array();
    for (const auto& s : d.splatPrototypes())
        h["splatPrototypes"].push_back(
            {{"texture", s.texturePath}, {"tileSize", Vec(s.tileSize)}, {"tileOffset", Vec(s.tileOffset)}});
    h["detailPrototypes"] = json::array();
    for (const auto& p : d.detailPrototypes())
        h["detailPrototypes"].push_back({{"texture", p.texturePath},
                                         {"usePrototypeMesh", p.usePrototypeMesh},
                                         {"mesh", p.meshPath},
                                         {"renderMode", static_cast<int>(p.renderMode)},
                                         {"minWidth", p.minWidth},
                                         {"maxWidth", p.maxWidth},
                                         {"minHeight", p.minHeight},
                                         {"maxHeight", p.maxHeight},
                                         {"healthyColor", Col(p.healthyColor)},
                                         {"dryColor", Col(p.dryColor)},
                                         {"bendFactor", p.bendFactor}});
    h["treePrototypes"] = json::array();
    for (const auto& t : d.treePrototypes())
        h["treePrototypes"].push_back({{"prefab", t.prefabPath}, {"bendFactor", t.bendFactor}});
    h["treeCount"] = d.treeInstanceCount();
    return h;
}

// Everything of the description but the grids; returns the data with resolutions and kinds set.
std::shared_ptr<TerrainData> Build(const json& h) {
    if (!h.is_object()) Fail("the description is not an object");
    auto d = std::make_shared<TerrainData>();
    const Vector3 size = ReadVec3(h, "size");
    // SetSize would quietly turn a negative part into 0; failing here reports the bad file
    // instead.
    if (size.x < 0 || size.y < 0 || size.z < 0) Fail("size is negative");
    d->SetSize(size);
    // The setters clamp, so the range is enforced first by Int. A clamped resolution would no
    // longer match the grids that follow in the file.
    d->SetHeightmapResolution(Int(h, "heightmapResolution", TerrainData::kMinHeightmapResolution,
                                  TerrainData::kMaxHeightmapResolution));
    const json& splats = h.at("splatPrototypes");
    const json& details = h.at("detailPrototypes");
    const json& trees = h.at("treePrototypes");
    if (!splats.is_array() || !details.is_array() || !trees.is_array())
        Fail("prototype lists are not arrays");
    if (splats.size() > TerrainData::kMaxLayers || details.size() > TerrainData::kMaxLayers)
        Fail("more than " + std::to_string(TerrainData::kMaxLayers) + " ground textures or grass kinds");
    if (trees.size() > 4096) Fail("more than 4096 plant kinds");

    std::vector<SplatPrototype> sp;
    // Only the path is stored in the file; the second member starts as null.
    for (const json& s : splats)
        sp.push_back({Text(s, "texture"), nullptr, ReadVec2(s, "tileSize"), ReadVec2(s, "tileOffset")});
    d->SetAlphamapResolution(Int(h, "alphamapResolution", 1, TerrainData::kMaxAlphamapResolution));
    d->SetSplatPrototypes(std::move(sp));

    std::vector<DetailPrototype> dp;
    for (const json& p : details) {
        DetailPrototype k;
        k.texturePath = Text(p, "texture");
        if (!p.at("usePrototypeMesh").is_boolean()) Fail("usePrototypeMesh is not true or false");
        k.usePrototypeMesh = p.at("usePrototypeMesh").get<bool>();
        k.meshPath = Text(p, "mesh");
        // The range check comes before the cast, so the enum only receives 0, 1 or 2.
        k.renderMode = static_cast<DetailRenderMode>(Int(p, "renderMode", 0, 2));
        k.minWidth = Num(p, "minWidth");
        k.maxWidth = Num(p, "maxWidth");
        k.minHeight = Num(p, "minHeight");
        k.maxHeight = Num(p, "maxHeight");
        k.healthyColor = ReadColor(p, "healthyColor");
        k.dryColor = ReadColor(p, "dryColor");
        k.bendFactor = Num(p, "bendFactor");
        dp.push_back(std::move(k));
    }
    // Setting the resolution clears all grass, so this has to happen before SetGrids writes the
    // counts.
    d->SetDetailResolution(Int(h, "detailResolution", 1, TerrainData::kMaxDetailResolution),
                           Int(h, "detailResolutionPerPatch", 1, 128));
    d->SetDetailPrototypes(std::move(dp));

    std::vector<TreePrototype> tp;
    for (const json& t : trees)
        tp.push_back({Text(t, "prefab"), nullptr, Num(t, "bendFactor")});
    d->SetTreePrototypes(std::move(tp));
    return d;
}

std::size_t HeightCount(const TerrainData& d) {
    return static_cast<std::size_t>(d.heightmapResolution()) * d.heightmapResolution();
}
// Weights of all layers together. The cast makes the whole product std::size_t: at the limits it
// is 4096 * 4096 * 32 = 536870912 values, and their size in bytes (times 4) is already too large
// for a 32-bit int.
std::size_t AlphaCount(const TerrainData& d) {
    return static_cast<std::size_t>(d.alphamapResolution()) * d.alphamapResolution() * d.alphamapLayers();
}
// Cells of one grass kind; callers multiply by the number of kinds or loop over them.
std::size_t DetailCount(const TerrainData& d) {
    return static_cast<std::size_t>(d.detailResolution()) * d.detailResolution();
}

// Expects vectors whose lengths already match the resolutions and kinds of d, with one details
// entry per grass kind; both readers make sure of that before calling. The values replace the
// grids' own storage whole, so a wrong length would break the match between a grid's dimensions
// and its data.
void SetGrids(TerrainData& d, const std::vector<float>& heights, const std::vector<float>& alphas,
              const std::vector<std::vector<int>>& details) {
    const int n = d.heightmapResolution();
    HeightGrid hg(n, n);
    hg.values = heights;
    d.SetHeights(0, 0, hg);
    // Without ground textures AlphaCount is 0 and there are no weights to write.
    if (d.alphamapLayers() > 0) {
        SplatGrid sg(d.alphamapResolution(), d.alphamapResolution(), d.alphamapLayers());
        sg.values = alphas;
        d.SetAlphamaps(0, 0, sg);
    }
    for (std::size_t k = 0; k < details.size(); ++k) {
        DetailGrid dg(d.detailResolution(), d.detailResolution());
        dg.values = details[k];
        d.SetDetailLayer(0, 0, static_cast<int>(k), dg);
    }
}

// SetTreeInstances takes the list whole or not at all, and it checks kind indices against the
// plant kinds, so Build must have set those. Its limit on the number of plants cannot be the cause
// here, as both readers check the count earlier.
void SetTrees(TerrainData& d, std::vector<TreeInstance> trees) {
    if (!d.SetTreeInstances(std::move(trees)))
        Fail("a plant names a kind that does not exist or is not finite");
}

// --- binary ---

class Writer {
  public:
    std::vector<std::uint8_t> bytes;
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // Lowest byte first, whatever the machine's own byte order: 0x01020304 is written as 04 03 02
    // 01. Reader::U32 puts it together the same way.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Copies the bit pattern, so a float comes back exactly as it was written.
    void F32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
};

// Walks over the input without copying it, so the bytes must outlive the reader and the spans it
// hands out. at_ never passes the end, which keeps the subtraction in left() from wrapping.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> b) : bytes_(b) {}
    std::size_t left() const { return bytes_.size() - at_; }
    // Each read goes through here, so a file that is cut short ends in FileError and not in a read
    // past the buffer. Comparing n with left() avoids adding n to at_, a sum that could overflow.
    std::span<const std::uint8_t> Take(std::size_t n) {
        if (n > left()) Fail("the file ends early");
        auto s = bytes_.subspan(at_, n);
        at_ += n;
        return s;
    }
    std::uint32_t U32() {
        auto s = Take(4);
        return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
               static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
    }
    float F32() {
        const std::uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::uint8_t U8() { return Take(1)[0]; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Reads in the order ToBinary writes: magic, version, description length, description, heights,
// weights, grass, plants. FromBytes has already compared the magic, so it is only skipped.
std::shared_ptr<TerrainData> ReadBinary(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    r.Take(sizeof kMagic);
    const std::uint32_t version = r.U32();
    if (version != TerrainDataFile::kVersion)
        Fail("file version " + std::to_string(version) + " is not known");
    const std::uint32_t headerBytes = r.U32();
    // Tested before Take and the parser, so an overlong description is refused by its stated
    // length alone.
    if (headerBytes > TerrainDataFile::kMaxHeaderBytes) Fail("the description is too long");
    auto headerText = r.Take(headerBytes);
    // The last argument turns exceptions off; a syntax error gives a discarded value, which the
    // next line tests.
    const json h = json::parse(headerText.begin(), headerText.end(), nullptr, false);
    if (h.is_discarded()) Fail("the description is not valid JSON");
    auto d = Build(h);
    const int treeCount = Int(h, "treeCount", 0, TerrainData::kMaxTrees);

    // Every size is bounded by now; the rest of the file must hold exactly the grids they give.
    const std::size_t details = d->detailPrototypes().size();
    // Checked before the grids are allocated, so a short file cannot ask for large buffers.
    // Example: heights 33², one 16² weight layer, one 64² grass kind and 2 plants need 4356 + 1024
    // + 4096 + 72 = 9548 bytes. Trailing bytes are refused too, since the sizes must be equal.
    const std::uint64_t expected = 4ull * HeightCount(*d) + 4ull * AlphaCount(*d) +
                                   details * DetailCount(*d) +
                                   kTreeRecordBytes * static_cast<std::uint64_t>(treeCount);
    if (expected != r.left())
        Fail("the grids need " + std::to_string(expected) + " bytes, the file holds " +
             std::to_string(r.left()));

    std::vector<float> heights(HeightCount(*d));
    for (float& v : heights)
        v = r.F32();
    std::vector<float> alphas(AlphaCount(*d));
    for (float& v : alphas)
        v = r.F32();
    std::vector<std::vector<int>> grass(details, std::vector<int>(DetailCount(*d)));
    // Grass takes one byte per cell, which is enough because counts are limited to 0..255.
    for (auto& layer : grass)
        for (int& v : layer)
            v = r.U8();
    std::vector<TreeInstance> trees(static_cast<std::size_t>(treeCount));
    for (TreeInstance& t : trees) {
        // Braces guarantee evaluation from left to right, so x, y and z are read in file order.
        // Function arguments in parentheses would not promise that; the same holds for the two
        // colours below.
        t.position = {r.F32(), r.F32(), r.F32()};
        t.widthScale = r.F32();
        t.heightScale = r.F32();
        t.rotation = r.F32();
        t.color = {r.U8(), r.U8(), r.U8(), r.U8()};
        t.lightmapColor = {r.U8(), r.U8(), r.U8(), r.U8()};
        // An index above the int range turns negative here (0xFFFFFFFF becomes -1) and names no
        // kind, so SetTrees fails on it.
        t.prototypeIndex = static_cast<int>(r.U32());
    }
    // Raw bits can spell NaN or infinity. The JSON reader needs no such loop, because Floats tests
    // each value.
    for (float v : heights)
        if (!std::isfinite(v)) Fail("a height is not finite");
    SetGrids(*d, heights, alphas, grass);
    SetTrees(*d, std::move(trees));
    return d;
}

// --- JSON ---

std::shared_ptr<TerrainData> ReadJson(std::span<const std::uint8_t> bytes) {
    const json j = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail("not a JSON object");
    // contains() has to come first: operator[] on a const object must not be used with a missing
    // key. A format that is not text simply compares unequal.
    if (!j.contains("format") || j["format"] != kJsonFormatName) Fail("not a terrain file");
    if (Int(j, "version", 0, 1 << 30) != static_cast<int>(TerrainDataFile::kVersion))
        Fail("file version is not known");
    auto d = Build(j.at("terrain"));
    std::vector<float> heights = Floats(j, "heights", HeightCount(*d));
    std::vector<float> alphas = Floats(j, "alphamaps", AlphaCount(*d));
    const json& grass = j.at("details");
    if (!grass.is_array() || grass.size() != d->detailPrototypes().size())
        Fail("details needs one grid per grass kind");
    std::vector<std::vector<int>> layers;
    for (const json& layer : grass) {
        if (!layer.is_array() || layer.size() != DetailCount(*d)) Fail("a grass grid has the wrong size");
        std::vector<int> counts;
        counts.reserve(layer.size());
        for (const json& v : layer) {
            if (!v.is_number_integer()) Fail("a grass count is not a whole number");
            // Clamps while the value is still a long long: 300 becomes 255 and -5 becomes 0.
            // Casting first would turn 4294967297 into 1.
            counts.push_back(static_cast<int>(std::clamp<long long>(v.get<long long>(), 0, 255)));
        }
        layers.push_back(std::move(counts));
    }
    const json& list = j.at("trees");
    if (!list.is_array() || list.size() > static_cast<std::size_t>(TerrainData::kMaxTrees))
        Fail("trees is not a list of plants");
    std::vector<TreeInstance> trees;
    trees.reserve(list.size());
    for (const json& t : list) {
        TreeInstance tree;
        tree.position = ReadVec3(t, "position");
        tree.widthScale = Num(t, "widthScale");
        tree.heightScale = Num(t, "heightScale");
        tree.rotation = Num(t, "rotation");
        // JSON holds colours as four floats and converts them to and from Color32, whereas the
        // binary format stores the four bytes directly.
        tree.color = Color32(ReadColor(t, "color"));
        tree.lightmapColor = Color32(ReadColor(t, "lightmapColor"));
        // The upper bound only keeps the value within int; whether the kind exists is decided in
        // SetTrees.
        tree.prototypeIndex = Int(t, "prototypeIndex", 0, 1 << 30);
        trees.push_back(tree);
    }
    SetGrids(*d, heights, alphas, layers);
    SetTrees(*d, std::move(trees));
    return d;
}

// Returns an empty list when there are no ground textures, which matches the AlphaCount of 0 that
// the readers expect.
std::vector<float> AllAlphas(const TerrainData& d) {
    if (d.alphamapLayers() == 0) return {};
    return d.GetAlphamaps(0, 0, d.alphamapResolution(), d.alphamapResolution()).values;
}

}  // namespace

// Field order and widths must stay in step with ReadBinary, and a changed layout needs a new
// kVersion, as the reader accepts only the current one.
std::vector<std::uint8_t> TerrainDataFile::ToBinary(const TerrainData& d) {
    Writer w;
    w.Raw(kMagic, sizeof kMagic);
    w.U32(kVersion);
    const std::string header = Describe(d).dump();
    // The length goes ahead of the text, so the reader knows where the description ends and the
    // grids begin.
    w.U32(static_cast<std::uint32_t>(header.size()));
    w.Raw(header.data(), header.size());
    // These are the raw 0..1 samples, not world heights; size.y travels in the description.
    for (float v : d.heights())
        w.F32(v);
    for (float v : AllAlphas(d))
        w.F32(v);
    for (int k = 0; k < static_cast<int>(d.detailPrototypes().size()); ++k)
        for (int v : d.GetDetailLayer(0, 0, d.detailResolution(), d.detailResolution(), k).values)
            w.bytes.push_back(static_cast<std::uint8_t>(v));
    for (const TreeInstance& t : d.treeInstances()) {
        w.F32(t.position.x);
        w.F32(t.position.y);
        w.F32(t.position.z);
        w.F32(t.widthScale);
        w.F32(t.heightScale);
        w.F32(t.rotation);
        for (std::uint8_t c : {t.color.r, t.color.g, t.color.b, t.color.a})
            w.bytes.push_back(c);
        for (std::uint8_t c : {t.lightmapColor.r, t.lightmapColor.g, t.lightmapColor.b, t.lightmapColor.a})
            w.bytes.push_back(c);
        w.U32(static_cast<std::uint32_t>(t.prototypeIndex));
    }
    // bytes is a member of w and not a local variable of its own, so without std::move the return
    // would copy the whole buffer.
    return std::move(w.bytes);
}

// Gives the same content as ToBinary under named keys, with each grass grid as an array of its own
// in the order of the kinds.
std::string TerrainDataFile::ToJson(const TerrainData& d) {
    json j;
    j["format"] = kJsonFormatName;
    j["version"] = kVersion;
    j["terrain"] = Describe(d);
    j["heights"] = d.heights();
    j["alphamaps"] = AllAlphas(d);
    j["details"] = json::array();
    for (int k = 0; k < static_cast<int>(d.detailPrototypes().size()); ++k)
        j["details"].push_back(d.GetDetailLayer(0, 0, d.detailResolution(), d.detailResolution(), k).values);
    j["trees"] = json::array();
    for (const TreeInstance& t : d.treeInstances())
        j["trees"].push_back({{"position", Vec(t.position)},
                              {"widthScale", t.widthScale},
                              {"heightScale", t.heightScale},
                              {"rotation", t.rotation},
                              {"color", Col(Color(t.color))},
                              {"lightmapColor", Col(Color(t.lightmapColor))},
                              {"prototypeIndex", t.prototypeIndex}});
    return j.dump();
}

// Returns null on malformed input and writes the reason to error if that is given; on success
// error is left untouched.
std::shared_ptr<TerrainData> TerrainDataFile::FromBytes(std::span<const std::uint8_t> bytes,
                                                        std::string* error) {
    try {
        // The size test keeps memcmp inside the buffer. Anything without the magic is tried as
        // JSON, which is unambiguous because no JSON text can begin with the letter L. Empty input
        // also goes that way and fails as "not a JSON object".
        if (bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0)
            return ReadBinary(bytes);
        return ReadJson(bytes);
    } catch (const FileError& e) {
        if (error) *error = e.what;
    } catch (const json::exception& e) {
        if (error) *error = std::string("malformed description: ") + e.what();
    }
    return nullptr;
}

// Writes a neighbouring file and then renames it over the target, so a failed write leaves an
// existing terrain file as it was.
bool TerrainDataFile::Save(const TerrainData& data, const std::filesystem::path& path, Format format,
                           std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (format == Format::Binary) {
        bytes = ToBinary(data);
    } else {
        const std::string text = ToJson(data);
        bytes.assign(text.begin(), text.end());
    }
    std::filesystem::path temp = path;
    // Appends to the file name, so "a.terrain" gives "a.terrain.partial" in the same folder. That
    // keeps the rename within one directory.
    temp += ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings out errors of data still in the buffer, such as a full disk. A
        // file that could not be opened shows up in the same test.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temp.string();
            std::error_code ignore;
            std::filesystem::remove(temp, ignore);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path.string() + ": " + ec.message();
        // The message is built before this call, because remove overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// The size is looked up and limited before the buffer is allocated. The content is not judged here
// but in FromBytes, so an empty file is read without complaint and then refused there.
std::shared_ptr<TerrainData> TerrainDataFile::Load(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        if (error) *error = "cannot read " + path.string() + ": " + ec.message();
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        if (error) *error = path.string() + " is larger than a terrain file can be";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Covers a file that could not be opened as well as one that became shorter after its size was
    // taken, since a read that falls short sets the fail state.
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return nullptr;
    }
    return FromBytes(bytes, error);
}

}  // namespace eng
