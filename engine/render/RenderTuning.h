// RenderTuning: switches for the renderer's savings, all on in the game. Benchmarks turn one off at a
// time to weigh what it saves in the same run.
#pragma once

namespace eng {

struct RenderTuning {
    // MeshRenderers outside the camera's view, or smaller on screen than about a pixel, are not drawn
    // in the view (opaque ones still cast shadows).
    static inline bool viewCulling = true;
    // Meshes small on screen are drawn as their coarse copy (Mesh::farMesh).
    static inline bool farMeshes = true;
    // Meshes a little larger on screen are drawn as finer coarse copies (MeshLod levels above 0);
    // off, only the coarsest copy is used.
    static inline bool finerFarMeshes = true;
    // Terrain chunks far from the camera are drawn with fewer samples (TerrainChunkMesh levels).
    static inline bool coarseFarGround = true;
    // Shadow casters smaller than half a texel of a cascade are left out of that cascade.
    static inline bool casterCulling = true;
    // A shadow cascade whose light view and casters (meshes, materials, places) are those its map was
    // last drawn with keeps that map instead of drawing it again.
    static inline bool reuseShadowMaps = true;
    // A run that keeps its last frame for the end (--screenshot) copies each frame on the device
    // instead of reading it back.
    static inline bool keepFrameOnDevice = true;
    // On a software rasteriser (llvmpipe, softpipe) mipmapped pictures are filtered within the nearer
    // mip level instead of between two (GL_LINEAR_MIPMAP_NEAREST for GL_LINEAR_MIPMAP_LINEAR).
    static inline bool nearestMipOnSoftware = true;
};

}  // namespace eng
