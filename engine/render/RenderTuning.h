// RenderTuning: switches for the renderer's savings, all on in the game. Benchmarks turn one off at a
// time to weigh what it saves in the same run.
#pragma once

namespace eng {

struct RenderTuning {
    // MeshRenderers outside the camera's view, or smaller on screen than about a pixel, are not drawn
    // in the view (opaque ones still cast shadows).
    static inline bool viewCulling = true;
    // One-sided materials (Material::twoSided false: closed solids, the ground) have the triangles
    // facing away from the camera left out of the view by the device, before they are set up; off,
    // every material is drawn two-sided. Shadow maps always draw both sides.
    static inline bool backFaceCulling = true;
    // Meshes small on screen are drawn as their coarse copy (Mesh::farMesh).
    static inline bool farMeshes = true;
    // Meshes a little larger on screen are drawn as finer coarse copies (MeshLod levels above 0);
    // off, only the coarsest copy is used.
    static inline bool finerFarMeshes = true;
    // Objects smaller on screen still are drawn as pictures of themselves (Impostor): a quad each.
    static inline bool impostors = true;
    // With impostors: glowing (Unlit) objects get pictures too, drawn unlit; off, only Lit ones do.
    static inline bool unlitPictures = true;
    // With impostors: objects up to twice that size on screen are drawn as finer pictures (128
    // texels a side instead of 64); off, they keep their meshes or coarse copies.
    static inline bool finePictures = true;
    // Terrain chunks are drawn with fewer samples where that does not show (TerrainChunkMesh levels).
    static inline bool coarseFarGround = true;
    // With coarseFarGround: a chunk's level is the coarsest whose height error would cover under
    // about a pixel from the chunk's nearest point; off, the level goes by distance alone.
    static inline bool groundLevelsByError = true;
    // Shadow casters smaller than half a texel of a cascade are left out of that cascade.
    static inline bool casterCulling = true;
    // A shadow cascade whose light view and casters (meshes, materials, places) are those its map was
    // last drawn with keeps that map instead of drawing it again.
    static inline bool reuseShadowMaps = true;
    // The ground is left out of the shadow maps' casters: it would fill every map completely each
    // frame, while what the gardens' shadows show is things standing on it (plants, the butterfly).
    // Hills then throw no shadow of their own; their sides away from the sun are dark by their slope.
    static inline bool groundOutOfShadowMaps = true;
    // Solid casters (no cut-out picture) are drawn with a depth program that does nothing per
    // fragment, instead of the one that could look up a picture and discard.
    static inline bool bareSolidCasters = true;
    // With reuseShadowMaps: the far cascades are drawn again only every 2nd, 4th and 8th frame (one
    // of them a frame at most), keeping their last map, light view and all, while it still holds
    // their slice of the view; the nearest cascade follows every change at once.
    static inline bool staggeredShadowCascades = true;
    // With staggeredShadowCascades, on a software rasteriser: maps are drawn only every other frame,
    // the nearest cascade too; between, every cascade keeps its map while it still holds its slice.
    // There the first draw that reads a map drawn in its own frame waits until every pixel of the
    // frame before is done, so a frame that draws no map overlaps its work with the last one's pixels.
    static inline bool shadowsEveryOtherFrameOnSoftware = true;
    // With shadowsEveryOtherFrameOnSoftware, where the device keeps two sets of maps: a frame draws
    // its maps into one set (the kept ones copied over) while its view reads the other, drawn two
    // frames before or more, whose pixels are done; the view waits for none. Its shadows are then two
    // or three frames old, unless the set drawn last is done already.
    static inline bool twoShadowMapSetsOnSoftware = true;
    // A run that keeps its last frame for the end (--screenshot) copies each frame on the device
    // instead of reading it back.
    static inline bool keepFrameOnDevice = true;
    // Each kind of scene draw (ground, lit, unlit, additive, cut-out; the view's shadows and fog) gets
    // a program with its switches built in, so a pixel runs only what its kind uses; off, one program
    // serves every kind through uniforms.
    static inline bool fixedScenePrograms = true;
    // Opaque batches go down nearest first (instances too), the ground after what stands on it, so
    // hidden surfaces fail the depth test before they are shaded; off, in material order.
    static inline bool nearFirst = true;
    // A lit batch is lit by only those of the view's point lights whose reach touches one of its
    // objects; off, every lit pixel weighs every point light of the view (and gets nothing from most).
    static inline bool pointLightsPerDraw = true;
    // A lit batch lying wholly within one shadow cascade's slice of the view is drawn with that
    // cascade built in, one wholly beyond the shadows' reach with no shadow lookup at all; off, each
    // pixel picks its cascade by its depth (a software rasteriser pays for the lookup either way).
    static inline bool shadowCascadePerDraw = true;
    // On a software rasteriser (llvmpipe, softpipe) mipmapped pictures are filtered within the nearer
    // mip level instead of between two (GL_LINEAR_MIPMAP_NEAREST for GL_LINEAR_MIPMAP_LINEAR).
    static inline bool nearestMipOnSoftware = true;
    // On a software rasteriser a mipmapped picture whose pixels change (an object's picture gaining a
    // view) goes into a new GL texture, its smaller levels made on the CPU: written over, or its
    // levels drawn by the device, it would make the next draw that reads it wait for every pixel of
    // the frame before.
    static inline bool pictureLevelsOnCpuOnSoftware = true;
    // On a software rasteriser a frame begins once the device has drawn every pixel of the frame
    // before the last: one frame's pixels are drawn while the next is made, and no more.
    static inline bool oneFrameAheadOnSoftware = true;
};

}  // namespace eng
