# The art team's content: pictures and level tools (content_levels, also used by lumiwing-levels)
# and the models, sounds, skin and gardens built on them (content_art). Included by
# content/CMakeLists.txt.
set(_art "${CMAKE_CURRENT_LIST_DIR}")

lumiwing_add_library(content_levels
  SOURCES
    ${_art}/textures/PixelPainter.cpp ${_art}/textures/TileNoise.cpp ${_art}/textures/WingTextures.cpp
    ${_art}/textures/Brushes.cpp ${_art}/textures/Icons.cpp ${_art}/textures/GardenTextures.cpp
    ${_art}/textures/RoomPictures.cpp ${_art}/textures/TextureResources.cpp
    ${_art}/tools/TerrainFromTex.cpp ${_art}/tools/TerrainTilingTool.cpp ${_art}/tools/TerrainTiler.cpp
    ${_art}/tools/TerrainTileAll.cpp ${_art}/tools/LevelRecipe.cpp ${_art}/tools/LevelBuilder.cpp
    ${_art}/tools/WaypointFile.cpp
  DEPS engine_core engine_render engine_terrain nlohmann_json::nlohmann_json)
target_compile_definitions(content_levels PRIVATE LUMIWING_CONTENT_DIR="${_art}")

lumiwing_add_library(content_art
  SOURCES
    ${_art}/models/MeshBuilder.cpp ${_art}/models/ModelKit.cpp ${_art}/models/SelfDestruct.cpp
    ${_art}/models/WingShapes.cpp ${_art}/models/ButterflyModel.cpp ${_art}/models/CreatureModels.cpp
    ${_art}/models/ItemModels.cpp ${_art}/models/FrogModel.cpp ${_art}/models/SpiderModel.cpp
    ${_art}/models/CandleModel.cpp ${_art}/models/FlowerHeadCollider.cpp
    ${_art}/models/PlantModels.cpp ${_art}/models/Models.cpp
    ${_art}/sounds/SoundBank.cpp ${_art}/skin/BSkin.cpp
    ${_art}/gardens/GardenLook.cpp ${_art}/gardens/GardenBuilder.cpp
    ${_art}/gardens/OldSycamore.cpp ${_art}/gardens/GoldenPond.cpp ${_art}/gardens/PondWater.cpp ${_art}/gardens/JardinDeNuit.cpp
    ${_art}/gardens/ModelViewer.cpp ${_art}/gardens/PreviewCamera.cpp ${_art}/gardens/Gardens.cpp
  DEPS content_levels engine_anim engine_audio engine_physics engine_terrain engine_input engine_ui)
target_link_libraries(content PUBLIC content_art)
# The gardens' game parts need the game and the plain flower templates, so they live in `content`.
target_sources(content PRIVATE ${_art}/gardens/PlayableGardens.cpp ${_art}/gardens/GardenItems.cpp
  ${_art}/gardens/TerrainEditing.cpp ${_art}/gardens/GardenFrogs.cpp ${_art}/gardens/PondNectarFlowers.cpp
  ${_art}/gardens/ShadowTestScene.cpp)
target_sources(content PRIVATE ${_art}/gardens/GardenPerils.cpp)
