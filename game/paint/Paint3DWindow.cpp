// Paint3D's life on the butterfly: its creation sequence, the per-frame tool handling through ray
// hits on the wing colliders, the physics-step set-up of colliders and rigid body, the painting
// window and heads-up buttons, the camera moves, the broadcast and the photo.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Event.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIUtility.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/net/PHPScript.h"
#include "game/paint/ButterflyPaintOwner.h"
#include "game/paint/Paint3D.h"
#include "game/paint/PaintOwner.h"
#include "game/paint/PhotoSharer.h"
#include "game/player/ButterflyScript.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyScript.h"
#include "game/title/FrontMenuScript.h"

namespace game {

using eng::Color;
using eng::Input;
using eng::Rect;

namespace {

// Being a function-local static, the slot is built on first use, so SetPhotoSharer and photoSharer
// reach the same pointer however early either is called.
std::unique_ptr<PhotoSharer>& sharerSlot() {
    static std::unique_ptr<PhotoSharer> sharer;
    return sharer;
}

// These modes need a ray hit on the butterfly. Update sends them to RunToolAtPointer and every
// other mode to RunOneShotTool.
bool IsPointerTool(std::string_view mode) {
    return mode == "paint" || mode == "fill" || mode == "pipette";
}

// Tools a one-shot action returns to.
bool IsLastingTool(std::string_view mode) {
    // Move and zoom run through RunOneShotTool but stay selected, so they count as lasting and may
    // be kept in pOldMode. An undo pressed while zooming therefore returns to zoom.
    return IsPointerTool(mode) || mode == "move" || mode == "zoom";
}

// Starts with `t` itself and keeps descending below a match, so nested wing parts are collected
// too. The test is a case-sensitive substring: "leftwing" matches, "Wing" does not.
void CollectWingObjects(eng::Transform& t, std::vector<eng::GameObject*>& out) {
    if (t.gameObject().name().find("wing") != std::string::npos) out.push_back(&t.gameObject());
    for (eng::Transform* child : t.children())
        CollectWingObjects(*child, out);
}

// Depth first below `root` (itself excluded).
eng::GameObject* FindDescendant(eng::GameObject& root, std::string_view name) {
    for (eng::Transform* child : root.transform().children()) {
        // A child is tested before its own subtree and the first match ends the search, so with
        // duplicate names the earliest in depth-first order wins.
        if (child->gameObject().name() == name) return &child->gameObject();
        if (eng::GameObject* found = FindDescendant(child->gameObject(), name)) return found;
    }
    return nullptr;
}

// True in every frame of a press, not just the first. Callers that must act once per press also
// test pDoItOnce, which UpStuff sets again on release.
bool PointerHeld() {
    return Input::GetMouseButton(0) || Input::touchCount() > 0;
}

eng::Vector2 PointerInterfacePosition() {
    if (Input::touchCount() > 0) {
        const eng::Vector2 p = Input::GetTouch(0).position;  // screen point, origin bottom-left
        // Interface rectangles count y from the top, so the touch is flipped: on a screen 600
        // high, a touch at y = 100 becomes 500.
        return {p.x, static_cast<float>(eng::Screen::height) - p.y};
    }
    return Input::interfaceMousePosition();
}

// Unlike PointerInterfacePosition, this leaves a touch's y counted from the bottom, because the
// result goes to ScreenPointToRay and not to a rectangle test.
eng::Vector3 PointerScreenPosition() {
    if (Input::touchCount() > 0) {
        const eng::Vector2 p = Input::GetTouch(0).position;
        return {p.x, p.y, 0};
    }
    return Input::mousePosition();
}

}  // namespace

void Paint3D::SetPhotoSharer(std::unique_ptr<PhotoSharer> sharer) {
    // The previous sharer is destroyed here, so a reference obtained earlier from photoSharer()
    // must not be kept across this call. Setting null makes the next photoSharer() build the
    // default again.
    sharerSlot() = std::move(sharer);
}

PhotoSharer& Paint3D::photoSharer() {
    if (!sharerSlot()) sharerSlot() = PhotoSharer::CreateDefault();
    return *sharerSlot();
}

eng::Rect Paint3D::ToolsRect(int screenWidth, int screenHeight) {
    const float ws = static_cast<float>(screenWidth);
    const float hs = static_cast<float>(screenHeight);
    // The painting view shows the wings across about 0.43·Hs in the middle of the screen: the panel
    // keeps clear of them (at 0.6·Hs it covered the right wing on an 800 × 600 screen), but is never
    // narrower than 0.3·Ws, which it needs for its buttons on tall screens.
    const float width = std::max(0.3f * ws, std::min(0.6f * hs, 0.5f * ws - 0.215f * hs - 20.0f));
    // At 800 × 600 the three candidates are 240, 360 and 251, so the width is 251 and the panel
    // starts at x = 539. At 600 × 800 they are 180, 480 and 108, and the lower limit of 180 wins.
    return {ws - width - 10.0f, 10.0f, width, hs - 20.0f};
}

bool Paint3D::PointerOverTools() const {
    return pToolsRect.Contains(PointerInterfacePosition());
}

// --- Creation ---------------------------------------------------------------------------------

void Paint3D::Start() {
    // Set before the texture check, so gThis can point to an object whose pTexture is null.
    gThis = this;
    pToolsRect = ToolsRect(eng::Screen::width, eng::Screen::height);

    FindWingTexture();
    if (!pTexture) {
        eng::Log::Warning("Paint3D: no wing texture under butterflybody/butterflybody; painting is off");
        return;
    }
    // Has to come before the wing is sent below: SaveImageMUS submits through pOwner, which may
    // only be set here.
    LinkToButterfly();
    pTexture->Apply();
    const int W = pTexture->width();
    const int H = pTexture->height();

    // Only allocated here. FixedUpdate copies the wing into it when painting opens, and the
    // "close" mode copies it back.
    pRevertTexture = std::make_shared<eng::Texture2D>(W, H, false);
    if (GameScript::gThis) GameScript::gThis->pMyTexture = pTexture;

    pBrushSize = 0.3f;
    // With no brushes both pBrushChosen and pBrush stay unset, which PaintWindow allows for.
    // Otherwise the first brush is scaled to 0.3 with the fraction cut off: 64 pixels become 19.
    pBrushChosen = pBrushes.empty() ? nullptr : pBrushes.front();
    if (pBrushChosen)
        pBrush = RotateTexture(
            *ScaleTexture(*pBrushChosen, static_cast<int>(0.3f * static_cast<float>(pBrushChosen->width())),
                          static_cast<int>(0.3f * static_cast<float>(pBrushChosen->height()))),
            0);
    pBrushRot = pOldBrushRot = 0;
    // The old size and rotation are set to the values the brush above was built with, so they
    // describe the brush that is actually in pBrush.
    pOldBrushSize = 0.3f;

    pUndoTextures.clear();
    // Every slot gets a texture of its own filled by copying. Sharing pTexture instead would make
    // each undo step change along with the painting.
    for (int i = 0; i < pMaxUndos; ++i) {
        auto copy = std::make_shared<eng::Texture2D>(W, H, false);
        SetTextures(*copy, *pTexture);
        pUndoTextures.push_back(std::move(copy));
    }

    pR = pColorPicked.r;
    pG = pColorPicked.g;
    pB = pColorPicked.b;

    // A mixed wing left by MakeLoveWith takes precedence over the picture stored in Prefs.
    // Whichever is loaded is also sent to the room; with neither, the model's own wing stays and
    // nothing is sent.
    if (GameScript::gThis && GameScript::gThis->pMyFinaltexture) {
        SetTextures(*pTexture, *GameScript::gThis->pMyFinaltexture);
        SaveImageMUS();
    } else if (eng::Prefs::HasKey(kNameKey)) {
        GetImageFromPrefs();
        SaveImageMUS();
    }

    SetPalette(0);
    PHP = PHPScript::Find(gameObject().world());
    // The service knows players by name: ask which identity this name has, so the state
    // broadcasts carry it and other players can fetch this wing.
    if (PHP && PHP->HasService() && !GameScript::gName.empty())
        PHP->Request(WingForms::GetInfo(GameScript::gName), &FrontMenuScript::SetUID);
    // AddPaintColliders later puts a collider on this object. A mesh already assigned to
    // pBodyMeshMesh is kept in preference to the filter's own.
    if (eng::GameObject* bodyMesh = FindDescendant(gameObject(), "bodymesh")) {
        pMeshBody = bodyMesh;
        if (!pBodyMeshMesh)
            if (auto* filter = bodyMesh->GetComponent<eng::MeshFilter>())
                pBodyMeshMesh = filter->sharedMesh();
    }
    gPhoto = false;
}

void Paint3D::FindWingTexture() {
    if (eng::Transform* body = transform().Find("butterflybody/butterflybody"))
        pBodyRenderer = body->gameObject().GetComponent<eng::MeshRenderer>();
    // This is the very texture the material draws, not a copy, so what is painted into pTexture
    // appears on the model without assigning it again.
    if (pBodyRenderer)
        if (auto material = pBodyRenderer->sharedMaterial()) pTexture = material->mainTexture();
    if (pTexture) return;
    // A model whose body is drawn plain keeps the wing picture on the wings' material.
    std::vector<eng::GameObject*> wings;
    CollectWingObjects(transform(), wings);
    // The first wing with a picture settles it. Renderer and texture are replaced together, so
    // pBodyRenderer keeps naming the renderer that shows pTexture.
    for (eng::GameObject* wing : wings)
        if (auto* renderer = wing->GetComponent<eng::MeshRenderer>())
            if (auto material = renderer->sharedMaterial(); material && material->mainTexture()) {
                pBodyRenderer = renderer;
                pTexture = material->mainTexture();
                return;
            }
}

void Paint3D::LinkToButterfly() {
    auto* butterfly = gameObject().GetComponent<ButterflyScript>();
    if (!butterfly) return;
    // An owner set beforehand is kept and ownOwner_ stays empty. OnDestroy reads ownOwner_ to
    // decide whether to clear the hooks installed below.
    if (!pOwner) {
        ownOwner_ = std::make_unique<ButterflyPaintOwner>(*butterfly);
        pOwner = ownOwner_.get();
    }
    // The hooks capture nothing and look up the static state when called, so they never hold a
    // pointer to a destroyed Paint3D. Those that need the object do nothing, or return null, while
    // gThis is null.
    ButterflyScript::gLinks.isPainting = [] { return gPainting; };
    ButterflyScript::gLinks.setPalette = [](int nectar) {
        if (gThis) gThis->SetPalette(nectar);
    };
    ButterflyScript::gLinks.mixWings = [](std::int32_t nID) {
        if (gThis) gThis->MakeLove(nID);
    };
    MUSScript::gWingPicture = []() -> TextureRef { return gThis ? gThis->pTexture : nullptr; };
}

// Looks up the remote butterfly by its ID and prefers the picture on its body material over its
// pTexture field. The first match ends the search even if it has no picture, so the warning
// appears only when no butterfly has that ID.
void Paint3D::MakeLove(std::int32_t nID) {
    for (BaddyScript* baddy : BaddyScript::gBaddies) {
        if (!baddy || baddy->pID != nID) continue;
        TextureRef theirs;
        if (eng::Transform* body = baddy->transform().Find("butterflybody/butterflybody"))
            if (auto* renderer = body->gameObject().GetComponent<eng::MeshRenderer>())
                if (auto material = renderer->sharedMaterial()) theirs = material->mainTexture();
        if (!theirs) theirs = baddy->pTexture;
        if (theirs) MakeLoveWith(theirs);
        return;
    }
    eng::Log::Warning("Paint3D: no remote butterfly " + std::to_string(nID) + " to mix wings with");
}

void Paint3D::OnApplicationQuit() {
    if (!pTexture) return;
    // The exit snapshot is taken after this: it reports the wing as painted, not the blank.
    gQuitWingHash = PlayerSnapshot::WingHash(*pTexture);
    // The whole pixel array is replaced, so the sizes must agree; a blank of other dimensions
    // would leave the texture with the wrong number of pixels.
    if (pBlank && pBlank->width() == pTexture->width() && pBlank->height() == pTexture->height())
        pTexture->pixels32() = pBlank->pixels32();  // no upload: the process is ending
}

void Paint3D::OnDestroy() {
    // If a newer Paint3D has already run Start, gThis and the hooks belong to it, and the older
    // object must leave them alone.
    if (gThis != this) return;
    gThis = nullptr;
    if (ownOwner_) {
        ButterflyScript::gLinks.isPainting = nullptr;
        ButterflyScript::gLinks.setPalette = nullptr;
        ButterflyScript::gLinks.mixWings = nullptr;
        MUSScript::gWingPicture = nullptr;
    }
    // Cleared before the reset because it may point into ownOwner_, which is destroyed on the next
    // line.
    pOwner = nullptr;
    ownOwner_.reset();
}

// --- Per frame --------------------------------------------------------------------------------

void Paint3D::Update() {
    // Recomputed each frame to follow changes of screen size, and before the tools run, since
    // PointerOverTools tests against it.
    pToolsRect = ToolsRect(eng::Screen::width, eng::Screen::height);
    // The zero test prevents a division by zero, and adding 0.5 rounds to the nearest whole
    // number: 0.017 s gives 58.8 and shows as 59. The figure stands still while painting.
    if (!gPainting && eng::Time::deltaTime > 0)
        pFPS = std::to_string(static_cast<int>(1.0f / eng::Time::deltaTime + 0.5f));
    if (gPainting && pTexture) {
        // The right button turns the brush 5 degrees per frame while held. This precedes
        // PrepareBrush so that the new angle already counts in this frame.
        if (Input::GetMouseButton(1) && (pMode == "paint" || pMode == "fill")) pBrushRot += 5.0f;
        PrepareBrush();
        if (IsPointerTool(pMode))
            RunToolAtPointer();
        else
            RunOneShotTool();
    }

    // Releases are handled even when not painting, because the heads-up buttons clear pDoItOnce
    // too and depend on UpStuff to set it again.
    if (GameScript::gAndroid) {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).phase == eng::TouchPhase::Ended) DroidUp();
    } else if (Input::GetMouseButtonUp(0)) {
        UpStuff();
    }

    // Death closes the window without copying pRevertTexture back, unlike "close". FixedUpdate
    // then removes the colliders and rebuilds the rigid body as after any other closing.
    if (pOwner && pOwner->IsDead()) gPainting = false;

    // Desktop photo: the same flow as the photo button, from a key.
    if (!gPainting && !gPhoto && Input::GetKeyDown(eng::KeyCode::F12) && GameScript::gModus == "butterfly")
        TakePhoto();
}

void Paint3D::RunToolAtPointer() {
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    // All hits are taken, not just the nearest, so an untagged collider in front of a wing does
    // not block the tool. Paint and pipette act on each tagged hit along the ray.
    const auto hits = eng::Physics::RaycastAll(camera->ScreenPointToRay(PointerScreenPosition()), kRayLength);
    for (const auto& hit : hits) {
        eng::GameObject* hitObject = hit.gameObject();
        if (!hitObject || !hitObject->CompareTag(kSubjectTag)) continue;
        // Fill clears pDoItOnce, so neither a second hit on the same ray nor the following frames
        // fill again until the pointer is released.
        if (!PointerHeld() || PointerOverTools() || !pDoItOnce) continue;
        const eng::Vector2Int px = HitPixel(hit.textureCoord);
        if (pMode == "paint") {
            Paint(px.x, px.y);
        } else if (pMode == "fill") {
            // The last half pixel of a hit rounds to the width or height; fill from the edge pixel.
            FloodFill(*pTexture, std::min(px.x, pTexture->width() - 1),
                      std::min(px.y, pTexture->height() - 1), pColorPicked);
            // A fill is complete at once and gets its undo step here; a paint stroke spans many
            // frames and gets its step in UpStuff on release.
            SaveUndo();
            pDoItOnce = false;
        } else {
            Sample(px.x, px.y);
        }
    }
}

void Paint3D::RunOneShotTool() {
    if (pMode == "fillall") {
        FillAll();
        SaveUndo();
        // Going back to the last lasting tool is what makes the action happen once. Left in
        // "fillall", Update would fill and store an undo step every frame.
        pMode = pOldMode;
    } else if (pMode == "move") {
        if (Input::GetMouseButton(0)) ObjectExplore(false);
    } else if (pMode == "zoom") {
        if (Input::GetMouseButton(0)) ObjectExplore(true);
    } else if (pMode == "undo") {
        UndoPic();
        pMode = pOldMode;
    } else if (pMode == "close") {
        gPainting = false;
        pDoItOnce = true;
        pMode = pOldMode;
        // Brings back the wing as it was when FixedUpdate took the body away, dropping everything
        // painted since the window opened.
        if (pRevertTexture) SetTextures(*pTexture, *pRevertTexture);
    } else if (pMode == "save") {
        SaveAndClose();
    }
}

void Paint3D::SaveAndClose() {
    // A failed save does not stop the rest: the window closes, the room still gets the wing, and
    // the result is only used to add kNotSavedLine in red after the usual message.
    const bool saved = SaveImageToPrefs();
    gPainting = false;
    pDoItOnce = true;
    pMode = pOldMode;
    if (GameScript::gFireworkPrefab)
        gameObject().world().Instantiate(*GameScript::gFireworkPrefab, transform().position(),
                                         eng::Quaternion::identity());
    const std::string line = GameScript::gName + " paints Butterfly";
    if (pOwner) {
        pOwner->SetNectar(0);
        pOwner->Feedback(line, Color::white());
        if (GameScript::gMultiplayer) pOwner->SendTalk(line, Color::white());
        if (!saved) pOwner->Feedback(kNotSavedLine, Color::red());
    }
    SaveImageMUS();
    if (PHP && PHP->HasService()) SavePNG();
}

void Paint3D::DroidUp() {
    UpStuff();
}

void Paint3D::UpStuff() {
    // One undo step per stroke, stored on release. Clearing pUndoAction keeps later releases from
    // storing the same picture again.
    if (pMode == "paint" && pUndoAction) {
        SaveUndo();
        pUndoAction = false;
    }
    // Ends the current press: tool buttons, fills and heads-up buttons may act again from here on.
    pDoItOnce = true;
}

// With nRot true the camera moves along its view direction, which is the zoom; with false it
// slides sideways and up or down. The slide runs against the drag, so the butterfly appears to
// follow the pointer.
void Paint3D::ObjectExplore(bool nRot) {
    if (PointerOverTools()) return;
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    eng::Transform& cam = camera->transform();
    if (GameScript::gAndroid) {
        const float dt = eng::Time::deltaTime;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const eng::Touch touch = Input::GetTouch(i);
            if (touch.phase != eng::TouchPhase::Moved) continue;
            const eng::Vector2 screen = touch.position;
            // PointerOverTools looks only at the first touch, so each moving finger is tested here
            // as well, with y flipped to count from the top like the panel.
            if (pToolsRect.Contains({screen.x, static_cast<float>(eng::Screen::height) - screen.y})) continue;
            const eng::Vector2 d = touch.deltaPosition;
            if (nRot) {
                // Touch movement is scaled by the frame time: a drag of 20 in a frame of 0.02 s
                // moves the camera 0.2 units. The mouse axes below are used without that factor.
                cam.SetPosition(cam.position() + cam.forward() * (0.5f * dt * d.y));
            } else {
                cam.SetPosition(cam.position() - cam.right() * (0.5f * dt * d.x));
                cam.SetPosition(cam.position() - cam.up() * (0.5f * dt * d.y));
            }
        }
        return;
    }
    const float mx = Input::GetAxis("Mouse X");
    const float my = Input::GetAxis("Mouse Y");
    if (nRot) {
        cam.SetPosition(cam.position() + cam.forward() * (0.5f * my));
    } else {
        cam.SetPosition(cam.position() - cam.right() * (0.5f * mx));
        cam.SetPosition(cam.position() - cam.up() * (0.5f * my));
    }
}

// --- Per physics step -------------------------------------------------------------------------

void Paint3D::FixedUpdate() {
    // Opening and closing are spread over physics steps. Opening removes the rigid body in one
    // step and adds the mesh colliders in a later one; closing removes the colliders first and
    // adds a new body in a later step. At most one of these changes happens per call.
    if (!pTexture) return;
    auto* body = gameObject().GetComponent<eng::Rigidbody>();
    // GetComponent may still find a body after Destroy. Without this check the branch below would
    // run again and overwrite pRevertTexture with a wing that may already be painted on.
    if (body && removedBody_ && removedBody_.Get() == body) body = nullptr;  // already on its way out
    if (gPainting) {
        if (body) {
            // Taken together with the body's removal, so the copy is made once per opening and
            // before the paint colliders exist.
            if (pRevertTexture) SetTextures(*pRevertTexture, *pTexture);
            removedBody_ = body;
            // Read before Destroy, as the replacement body is given these three settings. Mass and
            // the two drags are not remembered but set to fixed values.
            removedHabits_ = {body->useGravity(), body->isKinematic(), body->constraints()};
            gameObject().world().Destroy(body);
        } else if (!pCollidersAdded) {
            AddPaintColliders();
        }
        return;
    }
    if (pCollidersAdded) {
        RemovePaintColliders();
    } else if (!body) {
        auto* rb = gameObject().AddComponent<eng::Rigidbody>();
        rb->SetMass(10);
        rb->SetDrag(0);
        rb->SetAngularDrag(0.05f);
        rb->SetUseGravity(removedHabits_.useGravity);
        rb->SetIsKinematic(removedHabits_.isKinematic);
        rb->SetConstraints(removedHabits_.constraints);
        // Forgets the old body so that the check at the top cannot take the new one for it.
        removedBody_ = nullptr;
        // The owner gets the new component in place of the one that was destroyed.
        if (pOwner) pOwner->TakeRigidbody(rb);
    }
}

// Gives the body and every wing a mesh collider and the tag RunToolAtPointer looks for. Mesh
// colliders are used because the hit's texture coordinate is what HitPixel turns into a pixel.
void Paint3D::AddPaintColliders() {
    if (pMeshBody) {
        eng::GameObject& bodyObject = *pMeshBody;
        auto* collider = bodyObject.AddComponent<eng::MeshCollider>();
        if (pBodyMeshMesh) collider->SetMesh(*pBodyMeshMesh);
        bodyObject.SetTag(kSubjectTag);
        paintColliders_.emplace_back(collider);
    }
    std::vector<eng::GameObject*> wings;
    CollectWingObjects(transform(), wings);
    for (eng::GameObject* wing : wings) {
        auto* collider = wing->AddComponent<eng::MeshCollider>();
        if (auto* filter = wing->GetComponent<eng::MeshFilter>(); filter && filter->sharedMesh())
            collider->SetMesh(*filter->sharedMesh());
        wing->SetTag(kSubjectTag);
        // Remembered so that RemovePaintColliders destroys just the colliders added here and no
        // others the model may have.
        paintColliders_.emplace_back(collider);
    }
    pCollidersAdded = true;
}

void Paint3D::RemovePaintColliders() {
    // A handle can be empty if its object was destroyed while painting, hence the test before
    // Destroy.
    for (auto& collider : paintColliders_)
        if (collider) gameObject().world().Destroy(collider.Get());
    paintColliders_.clear();
    pCollidersAdded = false;
}

// --- Interface pass ---------------------------------------------------------------------------

void Paint3D::OnGUI() {
    eng::GUI::skin = GameScript::gGUISkin;
    if (GameScript::gModus != "butterfly") return;
    // Painting goes before the photo overlay, and both return early. The heads-up buttons are thus
    // not drawn while gPhoto is set and stay out of the picture.
    if (gPainting) {
        PaintWindow();
        return;
    }
    if (gPhoto) {
        DrawPhotoOverlay();
        return;
    }
    DrawHeadsUpButtons();
}

void Paint3D::DrawHeadsUpButtons() {
    const float ws = static_cast<float>(eng::Screen::width);
    const float hs = static_cast<float>(eng::Screen::height);
    // Without an owner the butterfly counts as landed, so painting is still offered.
    const bool landed = !pOwner || (!pOwner->IsFlying() && !pOwner->IsUnderWater());
    if (landed && pTexture) {
        const TextureRef icon = pIcons.empty() ? nullptr : pIcons.front();
        const Rect brushButton{ws - 0.11f * hs, 10, 0.1f * hs, 0.1f * hs};
        eng::GUI::SetNextControlName("PaintButton");
        const bool pressed =
            icon ? eng::GUI::Button(brushButton, icon) : eng::GUI::Button(brushButton, "Paint");
        if (pressed && pDoItOnce) {
            // Buttons report while held and the window's zoom button lies under this one: the
            // press that opens the window must end before the window's buttons listen.
            gPainting = true;
            pDoItOnce = false;
        }
    }
    // Phones and touch screens get a photo button; desktops also have the F12 key.
    if (GameScript::gAndroid) {
        // Sits under the paint button: on a screen 600 high that one spans y = 10 to 70 and this
        // one 80 to 140.
        const Rect photoButton{ws - 0.11f * hs, 0.1f * hs + 20, 0.1f * hs, 0.1f * hs};
        eng::GUI::SetNextControlName("PhotoButton");
        const bool pressed = pPhotoButton ? eng::GUI::Button(photoButton, pPhotoButton)
                                          : eng::GUI::Button(photoButton, "Photo");
        if (pressed && pDoItOnce) {
            TakePhoto();
            pDoItOnce = false;
        }
    }
}

// Returns true for as long as the pointer is held over nRect, even if the press began elsewhere,
// so callers add pDoItOnce. nRect must be in the same coordinates as the event's pointer, that is,
// local to the open group or scroll view.
bool Paint3D::MakeButton(const Rect& nRect, const TextureRef& nTex) {
    TextureRef background = pSmallButtonTex;
    bool held = false;
    if (nRect.Contains(eng::Event::current().mousePosition)) {
        background = pSmallButtonOverTex;
        if (PointerHeld()) {
            background = pSmallButtonDownTex;
            held = true;
        }
    }
    if (background) eng::GUI::DrawTexture(nRect, background);
    if (nTex) eng::GUI::DrawTexture(nRect, nTex);
    return held;
}

bool Paint3D::StretchButton(const Rect& nRect, const TextureRef& nTex) {
    if (nTex) eng::GUI::DrawTexture(nRect, nTex);
    // The repeat button is drawn fully transparent over the picture and only supplies the press.
    // The colour is still transparent on return, so the caller has to set it back before drawing
    // anything else.
    eng::GUI::color = Color(1, 1, 1, 0);
    return eng::GUI::RepeatButton(nRect, "", "menu");
}

void Paint3D::ToolButtonRow(const Rect& T, const std::vector<TextureRef>& icons,
                            const std::vector<std::string>& modes, bool actionRow, float m, float b) {
    // Taking the shorter list keeps both indices valid when icons and modes differ in number.
    const std::size_t count = std::min(icons.size(), modes.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        // Tools run from the left at the top, actions from the right at the bottom. In a panel 251
        // wide with b = 38.5 and m = 2.5, the first action is at x = 210 and the second at 169.
        const Rect r = actionRow ? Rect{T.width - b - m - (m + b) * fi, T.height - b - m, b, b}
                                 : Rect{m + (m + b) * fi, 2 * m + 20, b, b};
        eng::GUI::NameArea("tool-" + modes[i], r);
        // The active tool is drawn without a button background and takes no press.
        if (pMode == modes[i]) {
            if (icons[i]) eng::GUI::DrawTexture(r, icons[i]);
            continue;
        }
        if (MakeButton(r, icons[i]) && pDoItOnce) {
            pMode = modes[i];
            if (IsLastingTool(pMode))
                pOldMode = pMode;
            else
                pDoItOnce = false;  // an action acts once per press, however long the button is held
        }
    }
}

void Paint3D::PaintWindow() {
    using eng::GUI;
    // Laid out in the skin's units, so the text and the fixed offsets keep their share of the panel
    // at every screen size; pToolsRect itself stays in pixels for the pointer tests.
    eng::GUIUtility::ScaleToSkin();
    const float unit = eng::GUI::skin ? eng::GUI::skin->scaleFactor() : 1.0f;
    // Dividing by the skin's factor cancels the scaling set above: at a factor of 2, a panel 400
    // pixels wide is laid out as 200 units.
    const Rect T{pToolsRect.x / unit, pToolsRect.y / unit, pToolsRect.width / unit, pToolsRect.height / unit};
    const float m = 0.01f * T.width;
    // Kept between 1 and 6, so an empty icon list does not divide by zero below. With six icons in
    // a width of 251, b is about 38.5 and the row fills the panel.
    const float n = static_cast<float>(std::max<std::size_t>(1, std::min<std::size_t>(pIcons.size(), 6)));
    const float b = (T.width - 2 * m - m * n) / n;

    GUI::BeginGroup(T);
    // The panel behind the tools, in the skin's rounded box.
    GUI::Box(Rect{0, 0, T.width, T.height}, "");
    GUI::Label(Rect{T.width / 2 - 150, 5, 300, 26}, "Flower nectar = more colour", "panelheading");
    ToolButtonRow(T, pIcons, pModes, false, m, b);
    ToolButtonRow(T, pIconsAdmin, pModesAdmin, true, m, b);

    // Brush strip.
    const float cell = 0.7f * b;
    // The strip is b + 2m high but its cells only 0.7b, which leaves room for a horizontal scroll
    // bar once the brushes are wider than the panel.
    const Rect strip{m, 3 * m + b + 20, T.width - 2 * m, 2 * m + b};
    const Rect content{0, 0, (m + cell) * static_cast<float>(pBrushes.size()), cell};
    scrollPosition = GUI::BeginScrollView(strip, scrollPosition, content, eng::ScrollBarMode::WhenNeeded,
                                          eng::ScrollBarMode::WhenNeeded);
    for (std::size_t k = 0; k < pBrushes.size(); ++k) {
        const Rect cellRect{static_cast<float>(k) * (m + cell), 0, cell, cell};
        GUI::NameArea("brush-" + std::to_string(k), cellRect);
        // Picking a brush also selects painting, whichever tool was active.
        if (MakeButton(cellRect, pBrushes[k]) && pDoItOnce) {
            ChooseBrush(pBrushes[k]);
            pMode = "paint";
        }
    }
    GUI::EndScrollView();

    // Preview of the prepared brush in the paint colour, in the skin's sunken preview box where the
    // skin has one.
    const float y0 = 2.5f * (m + b) + 20;
    const Rect preview{m, y0, T.width - 2 * m, 0.6f * T.width};
    if (const eng::GUIStyle* box = eng::GUI::skin ? eng::GUI::skin->FindStyle("paintpreview") : nullptr)
        GUI::Box(preview, "", *box);
    else if (pBlackBlank)
        GUI::DrawTexture(preview, pBlackBlank);
    if (pBrush) {
        const float bw = static_cast<float>(pBrush->width());
        const float bh = static_cast<float>(pBrush->height());
        // The tint shows both the picked colour and, through alpha, the strength. It applies to
        // everything drawn afterwards, so it is set back to white.
        GUI::color = Color(pColorPicked.r, pColorPicked.g, pColorPicked.b, pBrushStrength);
        GUI::DrawTexture(Rect{m + 0.5f * T.width - bw, y0 + 0.3f * T.width - bh, 2 * bh, 2 * bw}, pBrush);
        GUI::color = Color::white();
    }

    // Palette.
    const float y1 = y0 + m + 0.6f * T.width;
    const float p = 0.4f * T.width - 2 * m;
    GUI::NameArea("Palette", Rect{m, y1, p, p});
    // The button reports while held, so the colour follows the pointer as it is dragged over the
    // palette. PickPalette gets the pointer and the palette's corner and size in the same group
    // units.
    if (StretchButton(Rect{m, y1, p, p}, pPalette)) {
        const eng::Vector2 mouse = eng::Event::current().mousePosition;
        PickPalette(mouse.x, mouse.y, m, y1, p);
    }
    GUI::color = Color::white();

    // Brush sliders with their icons.
    const float sx = 4 * m + p;
    // Pointers let one loop write each slider straight into its member. The entries of values,
    // ranges and icons must stay in the same order.
    const std::array<float*, 3> values = {&pBrushSize, &pBrushStrength, &pBrushRot};
    const std::array<std::array<float, 2>, 3> ranges = {{{0.1f, 2.0f}, {0.1f, 1.0f}, {0.0f, 359.0f}}};
    const std::array<TextureRef, 3> icons = {pTexSize, pTexStrength, pTexRotation};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float y = y1 + 10 * m * static_cast<float>(i);
        *values[i] = GUI::HorizontalSlider(Rect{sx, y, p, 10 * m}, *values[i], ranges[i][0], ranges[i][1]);
        // The icon takes its slider's row, from 11m to 1m short of the panel's right edge: at twice
        // that size the icons overlapped each other and ran past the panel and off the screen.
        if (icons[i]) GUI::DrawTexture(Rect{T.width - 11 * m, y, 10 * m, 10 * m}, icons[i]);
    }

    // While these sliders are shown, the colour is rebuilt from pR, pG and pB on every pass, with
    // the brush strength as alpha.
    if (pIsFullPalette) {
        GUI::color = Color::red();
        pR = GUI::HorizontalSlider(Rect{m, T.height - (4 * m + 0.6f * b), p, 2 * m}, pR, 0, 1);
        GUI::color = Color::green();
        pG = GUI::HorizontalSlider(Rect{m, T.height - (4 * m + 0.3f * b), p, 2 * m}, pG, 0, 1);
        GUI::color = Color::blue();
        pB = GUI::HorizontalSlider(Rect{m, T.height - 4 * m, p, 2 * m}, pB, 0, 1);
        GUI::color = Color::white();
        pColorPicked = Color(pR, pG, pB, pBrushStrength);
    }
    GUI::EndGroup();
    // Takes back the scaling from ScaleToSkin; anything drawn later in pixels would otherwise be
    // enlarged or shrunk.
    GUI::matrix = eng::Matrix4x4::identity();
}

// --- Broadcast and photo ----------------------------------------------------------------------

std::string Paint3D::WingBroadcastText() const {
    if (!pTexture) return {};
    // The wing travels as JPEG bytes in Base64, which turns every 3 bytes into 4 characters:
    // 30,000 bytes become 40,000. An empty string means no texture or a failed encoding, and
    // SaveImageMUS then sends nothing.
    const auto jpeg = pTexture->EncodeToJPG(kBroadcastJpegQuality);
    if (jpeg.empty()) return {};
    return eng::Base64::Encode(jpeg);
}

void Paint3D::SaveImageMUS() {
    const std::string text = WingBroadcastText();
    if (text.empty()) {
        eng::Log::Warning("Paint3D: the wing could not be encoded for the room");
        return;
    }
    if (pOwner) pOwner->SubmitWing(text);
}

void Paint3D::MakeLoveWith(const TextureRef& theirWing) {
    if (!pTexture || !theirWing || !GameScript::gThis) return;
    GameScript& core = *GameScript::gThis;
    pTexture->Apply();
    core.pMyTexture = pTexture;
    core.pTheirTexture = theirWing;
    // The index has to stay below the number of modes, so this relies on Range leaving out its
    // upper bound.
    const MixMode mode =
        kMixModes[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(kMixModes.size())))];
    // The mix is left with GameScript and pTexture is not changed here. Start copies it onto the
    // wing the next time a Paint3D is created.
    core.pMyFinaltexture = MixWings(*pTexture, *theirWing, mode);
}

void Paint3D::TakePhoto() {
    const std::string& name = GameScript::gName;
    StartCoroutine(ShareScreenshot(PhotoSharer::SafeFileName(name, "_butterfly.png"), "#lumiwing by " + name,
                                   "My painted butterfly, by " + name));
    if (pPhotoAudio) GameScript::PlaySoundSimple(pPhotoAudio, transform(), false);
}

// The strings are taken by value because the coroutine goes on after TakePhoto has returned;
// references to its temporaries would dangle after the first co_await.
eng::Routine Paint3D::ShareScreenshot(std::string screenshotName, std::string shareSubject,
                                      std::string shareMessage) {
    // Set before waiting for the end of the frame, so that OnGUI can replace the buttons with the
    // stamp and caption before the capture.
    gPhoto = true;
    co_await eng::EndOfFrame{};
    const std::filesystem::path path = photoSharer().PhotoPath(screenshotName);
    auto* renderer = gameObject().world().GetSystem<eng::Renderer>();
    if (!path.empty() && renderer) renderer->CaptureScreenshot(path);
    // Share is given a path, not pixels, so the file must exist by then. The pause gives the
    // capture half a second to be written.
    co_await eng::WaitSeconds{0.5f};
    std::string line = path.empty() ? std::string("No photo: there is no pictures folder")
                                    : photoSharer().Share(path, shareSubject, shareMessage);
    if (pOwner) {
        pOwner->Feedback(line, Color::white());
        pOwner->Feedback("Share the love #lumiwing", Color::green());
    }
    // Cleared last: until then the F12 test in Update fails and the photo button is not drawn, so
    // two photos cannot overlap.
    gPhoto = false;
}

void Paint3D::DrawPhotoOverlay() {
    const float hs = static_cast<float>(eng::Screen::height);
    if (pStampPhotoTexture) {
        const float w = static_cast<float>(pStampPhotoTexture->width());
        const float h = static_cast<float>(pStampPhotoTexture->height());
        // The stamp keeps its own pixel size and stands in the bottom left corner, as y counts
        // from the top here.
        eng::GUI::DrawTexture(Rect{0, hs - h, w, h}, pStampPhotoTexture);
    }
    eng::GUI::color = Color(1, 1, 1, 0.6f);
    eng::GUI::Label(Rect{static_cast<float>(eng::Screen::width / 2 - 150), 10, 300, 40},
                    "#lumiwing by " + GameScript::gName, "small_buttontxtcenter");
    eng::GUI::color = Color::white();
}

}  // namespace game
