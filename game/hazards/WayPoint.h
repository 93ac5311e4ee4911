// WayPoint: one node of the level's hop graph. Each node lists the nodes it links to (one-way);
// ResetWayPoints measures every link and the length of the shortest chain from each node to every
// other, and frogs ask for the nearest node, the next hop toward a goal or a random hop. A node's
// number (pID) names it on the wire, so it must come out the same on every client.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class WayPoint : public eng::Component {
  public:
    static constexpr float gMaxDist = std::numeric_limits<float>::infinity();
    // Every node of the level; a node's place here is its graph index.
    static std::vector<WayPoint*> gWayPoints;
    // Nodes in the order they started: the list behind the node numbers.
    static std::vector<WayPoint*> gWaypointIDs;

    // Links to other nodes; null entries are skipped everywhere.
    std::vector<WayPoint*> pAllowed;
    eng::Vector3 pPos;
    std::vector<float> pNodeWeights;
    std::vector<float> pDistances;
    int pID = 0;

    static int GetWayIndex(const WayPoint* nWay, const std::vector<WayPoint*>& nWayList);
    // Rebuilds the graph from the level's nodes; a second call while nothing changed is cheap.
    static void ResetWayPoints();
    // The node nearest to nPos; with nWay, only among nodes with a chain to nWay. Null without nodes.
    static WayPoint* GetClosest(const eng::Vector3& nPos, const WayPoint* nWay);
    static WayPoint* ReturnBestMove(WayPoint* nStart, const WayPoint* nEnd);
    static WayPoint* ReturnRandomMove(WayPoint* nStart);
    // The node with this number, or null.
    static WayPoint* FindByID(int nID);

    // Shortest chain lengths from this node to every graph index.
    void MeasurePointWeights();
    std::vector<float>& AddPointWeights(float nWeight, std::vector<float>& nWeights);

    static void ResetStatics();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The graph index of each link target (-1 for an empty link or one outside the graph).
    std::vector<int> linkIndex_;
    // What the last ResetWayPoints measured, to tell whether a rebuild can be skipped.
    std::vector<WayPoint*> measuredLinks_;
};

}  // namespace game
