// The payload keys and action texts of the leaf, pickup, chat, upvote and love events, in one place
// beside the event codes of MUSScript. Senders and receivers both read them from here.
#pragma once

namespace game::itemkeys {

// Leaf event (MUSScript::LEAF): "action", the resting place under "p", its normal under "n" (text
// numbers), and "id", the placer's player number as a text integer.
inline constexpr const char* kAction = "action";
inline constexpr const char* kPositionPrefix = "p";
inline constexpr const char* kNormalPrefix = "n";
inline constexpr const char* kLeafPlacer = "id";
// A newcomer asks where the room's leaf is; the placer answers "here"; a pick-up tells "gotleaf".
inline constexpr const char* kWhere = "where";
inline constexpr const char* kHere = "here";
inline constexpr const char* kGotLeaf = "gotleaf";

// Pickup event (MUSScript::PICKUP): "id" is the pickup's id ("_" + registration index).
inline constexpr const char* kPickUpId = "id";

}  // namespace game::itemkeys
