// The hop graph. Chain lengths come from a best-first search per node (non-negative link lengths),
// which finds the same least sums as a plain depth-first walk that re-enters a node whenever it
// finds a shorter chain, without that walk's blow-up on graphs with many crossing links.
#include "game/hazards/WayPoint.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

std::vector<WayPoint*> WayPoint::gWayPoints;
std::vector<WayPoint*> WayPoint::gWaypointIDs;

namespace {

// Every node alive, started or not, so a node that goes can take the links to it with it.
std::vector<WayPoint*>& LiveNodes() {
    static auto* nodes = new std::vector<WayPoint*>;
    return *nodes;
}

// The node list the last ResetWayPoints measured; emptied when any node goes.
std::vector<WayPoint*>& MeasuredGraph() {
    static auto* graph = new std::vector<WayPoint*>;
    return *graph;
}

void Erase(std::vector<WayPoint*>& list, const WayPoint* node) {
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

bool GraphUnchanged(const std::vector<WayPoint*>& nodes) {
    if (nodes.empty() || nodes != MeasuredGraph()) return false;
    return std::all_of(nodes.begin(), nodes.end(), [&nodes](const WayPoint* node) {
        const eng::Vector3 at = node->transform().position();
        return at.x == node->pPos.x && at.y == node->pPos.y && at.z == node->pPos.z &&
               node->pNodeWeights.size() == nodes.size();
    });
}

}  // namespace

int WayPoint::GetWayIndex(const WayPoint* nWay, const std::vector<WayPoint*>& nWayList) {
    if (!nWay) return -1;
    const auto it = std::find(nWayList.begin(), nWayList.end(), nWay);
    return it == nWayList.end() ? -1 : static_cast<int>(it - nWayList.begin());
}

void WayPoint::ResetWayPoints() {
    std::vector<WayPoint*> nodes = eng::World::Get().FindObjectsOfType<WayPoint>();
    bool linksUnchanged = GraphUnchanged(nodes);
    for (const WayPoint* node : nodes)
        linksUnchanged = linksUnchanged && node->pAllowed == node->measuredLinks_;
    if (linksUnchanged) return;

    gWayPoints = std::move(nodes);
    // Every link is measured before any search, since a search reads the links of all it passes.
    for (WayPoint* node : gWayPoints) {
        node->pPos = node->transform().position();
        node->pDistances.assign(node->pAllowed.size(), 0.0f);
        node->linkIndex_.assign(node->pAllowed.size(), -1);
        for (std::size_t i = 0; i < node->pAllowed.size(); ++i) {
            const WayPoint* to = node->pAllowed[i];
            node->linkIndex_[i] = GetWayIndex(to, gWayPoints);
            if (node->linkIndex_[i] >= 0)
                node->pDistances[i] = eng::Vector3::Distance(to->transform().position(), node->pPos);
        }
        node->measuredLinks_ = node->pAllowed;
    }
    for (WayPoint* node : gWayPoints)
        node->MeasurePointWeights();
    MeasuredGraph() = gWayPoints;
}

void WayPoint::MeasurePointWeights() {
    std::vector<float> weights(gWayPoints.size(), gMaxDist);
    AddPointWeights(0.0f, weights);
    if (const int self = GetWayIndex(this, gWayPoints); self >= 0) weights[static_cast<std::size_t>(self)] = 0.0f;
    pNodeWeights = std::move(weights);
}

std::vector<float>& WayPoint::AddPointWeights(float nWeight, std::vector<float>& nWeights) {
    using Entry = std::pair<float, int>;  // chain length so far, graph index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const auto relax = [&](const WayPoint& from, float length) {
        for (std::size_t i = 0; i < from.linkIndex_.size() && i < from.pDistances.size(); ++i) {
            const int j = from.linkIndex_[i];
            if (j < 0 || static_cast<std::size_t>(j) >= nWeights.size()) continue;
            const float chain = length + from.pDistances[i];
            // Strictly shorter only: a link of length 0 back and forth ends here.
            if (nWeights[static_cast<std::size_t>(j)] > chain) {
                nWeights[static_cast<std::size_t>(j)] = chain;
                open.emplace(chain, j);
            }
        }
    };
    relax(*this, nWeight);
    while (!open.empty()) {
        const auto [length, index] = open.top();
        open.pop();
        if (length > nWeights[static_cast<std::size_t>(index)]) continue;  // a shorter chain came since
        if (const WayPoint* node = gWayPoints[static_cast<std::size_t>(index)]) relax(*node, length);
    }
    return nWeights;
}

WayPoint* WayPoint::GetClosest(const eng::Vector3& nPos, const WayPoint* nWay) {
    const int goal = GetWayIndex(nWay, gWayPoints);
    float best = gMaxDist;
    WayPoint* result = nullptr;
    for (WayPoint* node : gWayPoints) {
        if (!node) continue;
        if (goal >= 0 && (static_cast<std::size_t>(goal) >= node->pNodeWeights.size() ||
                          !(node->pNodeWeights[static_cast<std::size_t>(goal)] < gMaxDist)))
            continue;
        const float d = eng::Vector3::Distance(node->pPos, nPos);
        if (d < best) {
            best = d;
            result = node;
        }
    }
    if (!result)
        for (WayPoint* node : gWayPoints)
            if (node) return node;
    return result;
}

WayPoint* WayPoint::ReturnBestMove(WayPoint* nStart, const WayPoint* nEnd) {
    const int goal = GetWayIndex(nEnd, gWayPoints);
    if (goal < 0 || !nStart || nStart == nEnd) return nStart;
    float best = gMaxDist * 2;
    WayPoint* choice = nStart;
    for (std::size_t i = 0; i < nStart->pAllowed.size(); ++i) {
        WayPoint* to = nStart->pAllowed[i];
        if (!to || i >= nStart->linkIndex_.size() || nStart->linkIndex_[i] < 0) continue;
        if (static_cast<std::size_t>(goal) >= to->pNodeWeights.size()) continue;
        if (to->pNodeWeights[static_cast<std::size_t>(goal)] < best) {
            best = to->pNodeWeights[static_cast<std::size_t>(goal)];
            choice = to;
        }
    }
    if (choice == nStart) eng::Log::Info("points not connected");
    return choice;
}

WayPoint* WayPoint::ReturnRandomMove(WayPoint* nStart) {
    if (!nStart || nStart->pAllowed.empty()) return nStart;
    const int i = eng::Random::Range(0, static_cast<int>(nStart->pAllowed.size()));
    WayPoint* to = nStart->pAllowed[static_cast<std::size_t>(i)];
    // A link to a node outside the graph counts as empty, like a null one.
    return to && GetWayIndex(to, gWayPoints) >= 0 ? to : nStart;
}

WayPoint* WayPoint::FindByID(int nID) {
    for (WayPoint* node : gWaypointIDs)
        if (node->pID == nID) return node;
    return nullptr;
}

void WayPoint::ResetStatics() {
    gWayPoints.clear();
    gWaypointIDs.clear();
    MeasuredGraph().clear();
}

void WayPoint::Awake() {
    LiveNodes().push_back(this);
}

void WayPoint::Start() {
    gWaypointIDs.push_back(this);
    pID = static_cast<int>(gWaypointIDs.size());
}

void WayPoint::OnDestroy() {
    // Nodes usually go with their whole level; one that goes alone must not leave links to it.
    // Graph indices stay as they are until the next rebuild, so the node leaves an empty place.
    Erase(LiveNodes(), this);
    for (WayPoint* node : LiveNodes())
        for (std::size_t i = 0; i < node->pAllowed.size(); ++i)
            if (node->pAllowed[i] == this) {
                node->pAllowed[i] = nullptr;
                if (i < node->linkIndex_.size()) node->linkIndex_[i] = -1;
            }
    std::replace(gWayPoints.begin(), gWayPoints.end(), this, static_cast<WayPoint*>(nullptr));
    Erase(gWaypointIDs, this);
    MeasuredGraph().clear();
}

}  // namespace game
