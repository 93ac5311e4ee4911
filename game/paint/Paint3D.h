// Paint3D: the local butterfly's wing painting. It paints straight into the wing texture on the CPU
// (stamps, flood fill, fill-all, pipette, a five-step undo), builds the nectar-limited palette, keeps
// the wing in the stored settings, runs the painting window, and broadcasts, mixes and photographs it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "game/net/WingForms.h"
#include "game/paint/PaintOwner.h"

namespace eng {
class AudioClip;
class GameObject;
class Mesh;
class MeshRenderer;
class Rigidbody;
class Texture2D;
class Transform;
}  // namespace eng

namespace game {

class PaintOwner;
class PhotoSharer;
class PHPScript;
class WWW;

class Paint3D : public eng::Component {
  public:
    using TextureRef = std::shared_ptr<eng::Texture2D>;

    // One element of the flood fill's queue; 16-bit coordinates bound fills to 32767 pixels a side,
    // far above the image limit.
    struct Point {
        std::int16_t x = 0;
        std::int16_t y = 0;
        Point() = default;
        Point(std::int16_t aX, std::int16_t aY) : x(aX), y(aY) {}
        Point(int aX, int aY) : x(static_cast<std::int16_t>(aX)), y(static_cast<std::int16_t>(aY)) {}
    };

    enum class MixMode { Blend, Additive, Subtractive, Multiply };

    static constexpr const char* kDatumKey = "ButterflyDatum";
    static constexpr const char* kNameKey = "ButterflyName";
    static constexpr const char* kSubjectTag = "Subject";
    static constexpr int kFullPaletteNectar = 127;
    static constexpr int kFullPaletteSide = 128;
    static constexpr int kMaxStoredWingSide = 256;
    static constexpr const char* kNotSavedLine = "Your wing could not be saved; it is kept and saved later";
    static constexpr float kRayLength = 30.0f;
    static constexpr int kBroadcastJpegQuality = 75;
    // Six entries so blend and additive come twice as often as subtractive and multiply.
    static constexpr std::array<MixMode, 6> kMixModes = {MixMode::Blend,       MixMode::Blend,
                                                         MixMode::Additive,    MixMode::Additive,
                                                         MixMode::Subtractive, MixMode::Multiply};

    static Paint3D* gThis;
    static bool gPainting;
    static bool gPhoto;
    // The wing's hash taken at quit, before the blank is written over it.
    static std::string gQuitWingHash;

    // The wing texture (owned by the body material) and the component's own copies.
    TextureRef pTexture;
    TextureRef pRevertTexture;
    std::vector<TextureRef> pUndoTextures;
    int pMaxUndos = 5;
    bool pUndoAction = false;
    bool pDoItOnce = true;

    // Template assets.
    TextureRef pColorPickerTex;
    TextureRef pBlank;
    TextureRef pBlackBlank;
    TextureRef pTexSize, pTexStrength, pTexRotation;
    std::vector<TextureRef> pIcons;
    std::vector<TextureRef> pIconsAdmin;
    std::vector<TextureRef> pBrushes;
    TextureRef pStampPhotoTexture;
    TextureRef pPhotoButton;
    std::shared_ptr<eng::AudioClip> pPhotoAudio;
    std::shared_ptr<eng::Mesh> pBodyMeshMesh;
    TextureRef pSmallButtonTex, pSmallButtonOverTex, pSmallButtonDownTex;

    TextureRef pPalette;
    bool pIsFullPalette = false;

    std::vector<std::string> pModes = {"paint", "fill", "fillall", "pipette", "move", "zoom"};
    std::vector<std::string> pModesAdmin = {"save", "close", "undo"};
    std::string pMode = "paint";
    std::string pOldMode;  // empty: no tool to return to

    TextureRef pBrush;
    TextureRef pBrushChosen;
    float pBrushSize = 0.3f;
    float pOldBrushSize = 0.3f;
    float pBrushStrength = 1.0f;
    float pBrushRot = 0.0f;
    float pOldBrushRot = 0.0f;

    float pR = 1.0f, pG = 0.0f, pB = 0.0f;
    std::vector<eng::Color32> pBrushColors;  // scratch block of one stamp, kept between stamps
    eng::Color pColorPicked = eng::Color::red();

    eng::Rect pToolsRect;
    eng::Ref<eng::GameObject> pMeshBody;  // the "bodymesh" child
    eng::Ref<eng::MeshRenderer> pBodyRenderer;
    bool pCollidersAdded = false;
    eng::Vector2 scrollPosition;
    // The creature this wing belongs to (flight state, nectar, message lines); set by it and
    // cleared by it before it goes. Without one the butterfly counts as landed and alive.
    PaintOwner* pOwner = nullptr;

    Paint3D();
    ~Paint3D() override;

    // --- Surface and brushes ---
    // One stamp of the paint colour centred on pixel (x, y); nothing when it would touch the edge.
    void Paint(int x, int y);
    bool Intersect(int x, int y) const;
    // 4-connected fill of the region of aTex's colour at (aX, aY). A start outside aTex does nothing.
    static void FloodFill(eng::Texture2D& aTex, int aX, int aY, const eng::Color& aFillColor);
    void FillAll();
    // Pipette: the wing pixel (clamped into the texture) becomes the paint colour.
    void Sample(int x, int y);
    void SaveUndo();
    void UndoPic();
    // Copies nTex2's pixels into nTex1 (taking nTex2's size when they differ) and uploads nTex1.
    static void SetTextures(eng::Texture2D& nTex1, const eng::Texture2D& nTex2);
    static TextureRef ScaleTexture(const eng::Texture2D& source, int targetWidth, int targetHeight);
    static TextureRef RotateTexture(const eng::Texture2D& tex, float angle);
    static eng::Color GetPixelInt(const eng::Texture2D& tex, float x, float y);
    static float rot_x(float angle, float x, float y);
    static float rot_y(float angle, float x, float y);
    // Rebuilds the prepared brush when its size or rotation changed (after the secondary button's
    // turning, read by the per-frame step).
    void PrepareBrush();
    // A brush from the strip: used as drawn, scaled at the next preparation.
    void ChooseBrush(const TextureRef& brush);
    // Texture coordinates of a ray hit to a wing pixel, rounded half to even.
    eng::Vector2Int HitPixel(const eng::Vector2& uv) const;

    // --- Palette and stored wing ---
    void SetPalette(int nRange);
    // Cells per side of the palette for this much nectar (the full picker's 128 from the maximum on).
    static int PaletteSide(int nectar);
    // The pointer at (mx, my) over the palette drawn as a p-sided square at (left, top).
    void PickPalette(float mx, float my, float left, float top, float p);
    // False when the settings could not take the wing now; they hold it and store it at their next
    // write or at exit, and the wing on the butterfly stays as painted.
    bool SaveImageToPrefs();
    // A stored wing that is larger than kMaxStoredWingSide on either side, or not square, is brought
    // to kMaxStoredWingSide square and stored again.
    // False (with one log line, the wing untouched) when there is nothing usable stored.
    bool GetImageFromPrefs();

    // --- Broadcast, mixing, photo ---
    std::string WingBroadcastText() const;
    void SaveImageMUS();
    // Mixes this wing with a partner's (a drawn mode) into the game core's inherited wing, which the
    // next butterfly of this player starts with.
    void MakeLoveWith(const TextureRef& theirWing);
    // The same with the wing of the remote butterfly of player nID; nothing without one.
    void MakeLove(std::int32_t nID);
    // Mixes a with b pixel by pixel into a new texture of a's size; b is scaled to a's size first.
    static TextureRef MixWings(const eng::Texture2D& a, const eng::Texture2D& b, MixMode mode);
    void TakePhoto();

    // --- Wing service ---
    // The game core's web client, looked up at creation; null without one.
    eng::Ref<PHPScript> PHP;
    // The frame rate as text, copied every frame while the window is closed; sent with saves.
    std::string pFPS = "0";
    // Requests of the wing service. Each needs a service (the "WingService" setting); without one
    // nothing is sent.
    void GetInfo();
    void GetOwnWing();
    void SaveText();
    void SavePNG();
    void SaveJPEG();
    WingForms::Saver SaverFields() const;
    // Their reply handlers.
    void GetInfoReply(const WWW& nWWW);
    void RenderReply(const WWW& nWWW);
    void ImageSavedReply(const WWW& nWWW);
    void PreSaveReply(const WWW& nWWW);
    void ImageGetReply(const WWW& nWWW);

    // --- Window ---
    static eng::Rect ToolsRect(int screenWidth, int screenHeight);
    bool MakeButton(const eng::Rect& nRect, const TextureRef& nTex);
    bool StretchButton(const eng::Rect& nRect, const TextureRef& nTex);
    void PaintWindow();
    void ObjectExplore(bool nRot);
    void DroidUp();
    void UpStuff();
    bool PointerOverTools() const;

    // The body's wing texture is set up by the template before Start.
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Statics back to their start values (test fixtures).
    static void ResetStatics();

    // Adds "painting" (the window is open) and "wingHash" (of the own wing, null without one) to
    // the state snapshots. A second call replaces the first.
    static void AddSnapshotKeys();

    // The sharer used by photos; desktop saves a PNG, Android hands it to the share sheet.
    static void SetPhotoSharer(std::unique_ptr<PhotoSharer> sharer);
    static PhotoSharer& photoSharer();

  private:
    void RunToolAtPointer();
    void RunOneShotTool();
    void SaveAndClose();
    void AddPaintColliders();
    void RemovePaintColliders();
    void DrawHeadsUpButtons();
    void DrawPhotoOverlay();
    // One row of tool buttons in the window's panel `T` (group units).
    void ToolButtonRow(const eng::Rect& T, const std::vector<TextureRef>& icons,
                       const std::vector<std::string>& modes, bool actionRow, float m, float b);
    eng::Routine SaveJPEGRoutine();
    eng::Routine ShareScreenshot(std::string screenshotName, std::string shareSubject,
                                 std::string shareMessage);

    // The stamp's per-brush factors, rebuilt when the brush, strength or colour changes.
    struct StampTables {
        const eng::Texture2D* brush = nullptr;
        std::uint64_t version = 0;
        float strength = 0;
        eng::Color colour;
        std::vector<std::uint32_t> add, keep;
    };
    const StampTables& StampTablesFor();
    StampTables stampTables_;

    void FindWingTexture();
    void LinkToButterfly();

    std::unique_ptr<PaintOwner> ownOwner_;  // made for a butterfly that did not name another owner
    std::vector<eng::Ref<eng::Component>> paintColliders_;  // the mesh colliders added for painting
    eng::Ref<eng::Component> removedBody_;                  // the rigid body taken away on opening
    // What the flight code set on that body besides mass and drag; the new body keeps it.
    struct BodyHabits {
        bool useGravity = true;
        bool isKinematic = false;
        unsigned constraints = 0;
    } removedHabits_;
};

}  // namespace game
