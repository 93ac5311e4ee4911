// Simulated clients are spread over a few threads; each thread owns its clients outright, and the
// figures are merged at the end. Latency is measured inside one process clock: the send time travels
// in the payload ("t", microseconds since the run started).
#include "server/LoadGenerator.h"

#include <dirent.h>
#include <linux/sock_diag.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/Protocol.h"
#include "engine/net/RoomPeer.h"

namespace rooms {
namespace net = eng::net;

namespace {

using Clock = std::chrono::steady_clock;
// Puts a room service under load with simulated players and reports what was lost, repeated or
// slow. RunLoad builds a LoadRun, which makes the clients, starts the worker threads and moves a
// shared phase from Join through Send and Drain to Done; the workers poll that phase and act on
// it. A client numbers its events from 0 and stamps them with the time, so a receiver can spot
// gaps and work out the delay. The clients' tallies need no locks, because the main thread reads
// them only after it has joined the workers.
constexpr std::uint8_t kLoadEvent = 19;
constexpr std::size_t kBucketMicros = 10;
constexpr std::size_t kBuckets = 200000;  // up to 2 s

// Counts delays in buckets of fixed width, so memory stays the same however many events arrive and
// two histograms merge by adding their counts.
struct Histogram {
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(kBuckets, 0);
    std::uint64_t total = 0;
    std::int64_t maxMicros = 0;

    void Add(std::int64_t micros) {
        // A negative value would turn into a huge index once cast to size_t.
        micros = std::max<std::int64_t>(0, micros);
        // Delays past the range land in the last bucket: 57 us goes to bucket 5, 3 s to bucket
        // 199999. maxMicros still keeps the exact value.
        ++counts[std::min<std::size_t>(static_cast<std::size_t>(micros) / kBucketMicros, kBuckets - 1)];
        ++total;
        maxMicros = std::max(maxMicros, micros);
    }
    void Merge(const Histogram& o) {
        for (std::size_t i = 0; i < kBuckets; ++i)
            counts[i] += o.counts[i];
        total += o.total;
        maxMicros = std::max(maxMicros, o.maxMicros);
    }
    // Walks the buckets until they hold the wanted share of samples and returns the upper edge of
    // that bucket. With 3 samples and p = 0.5 the rank is ceil(1.5) = 2, so the second smallest
    // decides; if it was 57 us the result is 0.06 ms.
    double PercentileMs(double p) const {
        if (total == 0) return 0;
        const auto rank = static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(total)));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < kBuckets; ++i) {
            seen += counts[i];
            if (seen >= rank) return static_cast<double>((i + 1) * kBucketMicros) / 1000.0;
        }
        return static_cast<double>(maxMicros) / 1000.0;
    }
};

// One simulated player: it joins its room as soon as it is connected, sends numbered events and
// checks those it receives. Its callbacks fill plain members, so one thread alone may service it
// while the run lasts.
class SimClient : public net::RoomPeerListener {
  public:
    SimClient(const LoadSettings& s, int room, Clock::time_point epoch, Histogram& latency)
        : settings_(s), room_(room), epoch_(epoch), latency_(latency), peer(*this) {}

    void OnStatusChanged(int status) override {
        // A disconnect the client asked for itself is not a drop; DisconnectAll sets leaving first
        // for this reason.
        if (status == net::StatusCode::Disconnect && !leaving) {
            dropped = true;
            // Turned away before joining (a full or overloaded service): a game tries again a
            // moment later, and so does this client while the others are still joining.
            if (number == 0) retryAt = Clock::now() + kRetryAfter;
        }
        if (status == net::StatusCode::Connect) {
            connected = true;
            net::ParameterTable p;
            // Rooms of this run only: players of an earlier run that the service has not yet timed
            // out (a run that ended in an overload leaves some) do not fill them.
            p.Set(net::ParamKey::RoomName, "load-" + std::to_string(::getpid()) + "-" + std::to_string(room_));
            p.Set(net::ParamKey::LobbyName, settings_.lobby);
            peer.OpCustom(net::OpCode::Join, p, true);
        }
    }
    void OnOperationResponse(const net::OperationResponse& r) override {
        if (r.operationCode != net::OpCode::Join || r.returnCode != net::ReturnCode::Ok) return;
        // A number other than 0 is the sign used everywhere else that the client has joined.
        if (const std::int32_t* n = r.parameters.FindInt(net::ParamKey::ActorNr)) number = *n;
    }
    void OnEvent(const net::EventData& e) override {
        if (e.code != kLoadEvent) return;
        const std::int32_t* from = e.parameters.FindInt(net::ParamKey::ActorNr);
        const net::Hashtable* payload = e.parameters.FindHashtable(net::ParamKey::Data);
        if (!from || !payload) return;
        const net::Value* seq = payload->Find("s");
        const net::Value* sentAt = payload->Find("t");
        // An event without both integers is ignored and so ends up counted as lost.
        if (!seq || !seq->AsInt() || !sentAt || !sentAt->AsInt()) return;
        latency_.Add(NowMicros() - *sentAt->AsInt());
        // A sender seen for the first time starts at 0, which is also the number of the first
        // event SendOne sends.
        std::int32_t& next = nextSeq[*from];
        if (*seq->AsInt() == next) {
            ++next;
            ++uniqueFrom[*from];
        } else if (*seq->AsInt() < next) {
            ++duplicated;
        } else {
            // After 0 and 1 arrive, next is 2. If 3 follows, this branch counts one gap, raises
            // the unique count to 3 and sets next to 4. With 4 events sent, CountEvents then
            // reports 4 - 3 = 1 lost.
            ++outOfOrder;  // a gap: what was skipped shows as lost at the end
            uniqueFrom[*from] += 1;
            next = *seq->AsInt() + 1;
        }
    }

    std::int32_t NowMicros() const {
        return static_cast<std::int32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_).count());
    }

    // False when the client can no longer send (its connection is gone).
    bool SendOne(const std::string& pad) {
        net::Hashtable payload;
        payload.Add("s", static_cast<std::int32_t>(sent));
        payload.Add("t", NowMicros());
        payload.Add("p", pad);
        if (!peer.OpRaiseEvent(kLoadEvent, payload, true)) return false;
        // Raised only after the peer took the event, so a refused send uses up no sequence number
        // and does not show as lost.
        ++sent;
        return true;
    }

    int Room() const { return room_; }

  private:
    const LoadSettings& settings_;
    int room_;
    Clock::time_point epoch_;
    // Shared with the other clients of the same worker thread, and with no other thread.
    Histogram& latency_;

  public:
    net::RoomPeer peer;
    bool connected = false;
    bool dropped = false;  // lost its connection before the run ended
    bool leaving = false;
    static constexpr std::chrono::milliseconds kRetryAfter{1000};
    std::optional<Clock::time_point> retryAt;  // when to connect again after being turned away
    int retries = 0;
    std::int32_t number = 0;
    std::uint64_t sent = 0;
    std::uint64_t duplicated = 0;
    std::uint64_t outOfOrder = 0;
    std::unordered_map<std::int32_t, std::int32_t> nextSeq;
    std::unordered_map<std::int32_t, std::uint64_t> uniqueFrom;
};

// LoadRun moves the phase forward only. In Join, clients that were turned away try again; in Send,
// events go out; in Drain, the sockets are still serviced but nothing new is sent; Done ends the
// workers' loops.
enum class Phase { Join, Send, Drain, Done };

// Payload text so the whole encoded payload is about payloadBytes.
std::string Pad(int payloadBytes) {
    // The sum is 20, so a payload of 64 bytes gets 44 characters of padding, and one of 20 or less
    // gets none.
    const int overhead = 1 + 2 + 5 + 2 + 5 + 2 + 3;  // map header, "s", "t", "p" and their values
    return std::string(static_cast<std::size_t>(std::max(0, payloadBytes - overhead)), 'x');
}

// Returns user plus system time of the process in seconds, or -1 when its stat file cannot be
// read.
double ProcessCpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ")", so fields are
    // counted from the last one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the ")" and the space after it, so the first field read is number 3, the process
    // state. Fields 14 and 15 are user and system time in clock ticks: 250 and 50 at 100 ticks per
    // second make 3 s.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process on this machine holding the UDP port, through /proc/net/udp and the fd links.
int FindUdpOwner(std::uint16_t port) {
    std::ifstream udp("/proc/net/udp");
    std::string line;
    // The first line holds the column titles.
    std::getline(udp, line);
    std::string inode;
    while (std::getline(udp, line)) {
        std::istringstream in(line);
        std::string slot, local, remote, state, queues, timer, retr, uid, timeout, node;
        in >> slot >> local >> remote >> state >> queues >> timer >> retr >> uid >> timeout >> node;
        const std::size_t colon = local.find(':');
        // The local address is written in hexadecimal, so port 5055 appears as ":13BF".
        if (colon != std::string::npos && std::stoul(local.substr(colon + 1), nullptr, 16) == port) {
            inode = node;
            break;
        }
    }
    if (inode.empty()) return 0;
    // This is how the kernel names a socket in the links under /proc/<pid>/fd, which ties the
    // inode to a process.
    const std::string target = "socket:[" + inode + "]";
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    int owner = 0;
    while (dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        // Entries of /proc that are not processes do not start with a number; atoi turns them into
        // 0.
        if (pid <= 0) continue;
        const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
        DIR* fds = opendir(fdDir.c_str());
        // The fd directory of another user's process usually cannot be opened without extra
        // rights. Such a process is passed over, and the result is 0 if it was the owner.
        if (!fds) continue;
        while (dirent* fd = readdir(fds)) {
            char link[256];
            const std::string path = fdDir + "/" + fd->d_name;
            // readlink does not end the text with a null, so the returned length is used to build
            // the string.
            const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
            if (n > 0 && std::string(link, static_cast<std::size_t>(n)) == target) owner = pid;
        }
        closedir(fds);
        if (owner) break;
    }
    closedir(proc);
    return owner;
}

// Datagrams the kernel dropped on a socket because its receive buffer was full (Linux SO_MEMINFO).
std::uint64_t SocketDrops(int socket) {
#ifdef SO_MEMINFO
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    // A kernel may fill in fewer entries than the array has, so the drop counter is used only when
    // the returned length reaches it.
    if (socket >= 0 && getsockopt(socket, SOL_SOCKET, SO_MEMINFO, info, &length) == 0 &&
        length >= (SK_MEMINFO_DROPS + 1) * sizeof info[0])
        return info[SK_MEMINFO_DROPS];
#endif
    return 0;
}

// The port of a HOST:PORT address; 0 when there is none.
std::uint16_t PortOf(const std::string& server) {
    const std::size_t colon = server.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<std::uint16_t>(std::atoi(server.c_str() + colon + 1));
}

// One worker thread's share of the clients: connects them, services the ones with something on their
// socket, sends what is due, and says goodbye at the end.
class ClientThread {
  public:
    // All but the settings refer to members of LoadRun, which must outlive the threads; Drain
    // joins them before the run returns.
    struct Shared {
        const LoadSettings& settings;
        const std::string& pad;
        std::atomic<Phase>& phase;
        std::atomic<int>& joinedCount;
        std::mutex& startMutex;
        const Clock::time_point& sendStart;
        std::atomic<std::uint64_t>& socketDrops;
    };

    ClientThread(Shared shared, std::vector<SimClient*> mine)
        : s_(shared), mine_(std::move(mine)), counted_(mine_.size(), false) {}

    // The clients connect before WatchSockets, because Watch passes over a client that has no
    // socket yet. The loop then services the sockets that woke it, sweeps all clients now and
    // then, and sends what is due.
    void Run() {
        ConnectAll();
        WatchSockets();
        // Set back by a second so that the first pass sweeps at once.
        auto lastSweep = Clock::now() - std::chrono::seconds(1);
        while (s_.phase.load() != Phase::Done) {
            // The 1 ms timeout keeps SendDue running on time even when no datagram arrives.
            const int n = epoll_wait(poller_, ready_.data(), static_cast<int>(ready_.size()), 1);
            const auto loopStart = Clock::now();
            // Read once, so the retry and send decisions of one pass rest on the same phase.
            const Phase now = s_.phase.load();
            ServiceReady(n);
            // All of them every 20 ms for ENet's own timers.
            if (loopStart - lastSweep >= std::chrono::milliseconds(20)) {
                lastSweep = loopStart;
                if (now == Phase::Join) RetryTurnedAway(loopStart);
                for (std::size_t k = 0; k < mine_.size(); ++k)
                    Service(k);
            }
            if (now == Phase::Send) SendDue(loopStart);
        }
        ::close(poller_);
        // Read before DisconnectAll, while the connections and their sockets are still up.
        std::uint64_t drops = 0;
        for (SimClient* c : mine_)
            drops += SocketDrops(c->peer.SocketHandle());
        s_.socketDrops += drops;
        DisconnectAll();
    }

  private:
    void ConnectAll() {
        for (SimClient* c : mine_)
            c->peer.Connect(s_.settings.server, s_.settings.application);
    }

    // Called only while the others are joining. It clears dropped, so a client that gets in on a
    // later try is not reported as lost; the retry counter keeps the trace instead.
    void RetryTurnedAway(Clock::time_point now) {
        for (std::size_t k = 0; k < mine_.size(); ++k) {
            SimClient& c = *mine_[k];
            if (!c.retryAt || now < *c.retryAt) continue;
            c.retryAt.reset();
            c.dropped = false;
            ++c.retries;
            c.peer.Connect(s_.settings.server, s_.settings.application);
            // Connecting again can bring a new socket, which epoll does not know yet.
            Watch(k);
        }
    }

    void Watch(std::size_t k) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        // The index into mine_ travels with the event, so ServiceReady finds the client without a
        // lookup.
        ev.data.u64 = k;
        if (mine_[k]->peer.SocketHandle() >= 0) epoll_ctl(poller_, EPOLL_CTL_ADD, mine_[k]->peer.SocketHandle(), &ev);
    }

    // Only clients with something on their socket are serviced at once: polling thousands of idle
    // sockets would cost more than the load.
    void WatchSockets() {
        poller_ = epoll_create1(EPOLL_CLOEXEC);
        for (std::size_t k = 0; k < mine_.size(); ++k)
            Watch(k);
        ready_.resize(std::max<std::size_t>(1, mine_.size()));
    }

    void ServiceReady(int n) {
        // On an error epoll_wait gives -1 and the loop does nothing; the regular sweep still
        // reaches the clients.
        for (int i = 0; i < n; ++i)
            Service(static_cast<std::size_t>(ready_[static_cast<std::size_t>(i)].data.u64));
    }

    void Service(std::size_t k) {
        SimClient& c = *mine_[k];
        c.peer.Service();
        // counted_ makes a client add to joinedCount_ once, so the total that WaitForJoins
        // compares with the number of clients cannot run past it.
        if (!counted_[k] && c.number != 0) {
            counted_[k] = true;
            ++s_.joinedCount;
        }
    }

    // Works out how many events each client should have sent by now and sends the difference. A
    // thread that wakes late therefore catches up, and the average rate holds.
    void SendDue(Clock::time_point now) {
        Clock::time_point start;
        {
            std::lock_guard lock(s_.startMutex);
            start = s_.sendStart;
        }
        const double interval = 1.0 / s_.settings.rate;
        for (std::size_t k = 0; k < mine_.size(); ++k) {
            SimClient& c = *mine_[k];
            // Spread clients over the interval so sends do not arrive in waves.
            const double offset = interval * static_cast<double>(k) / static_cast<double>(mine_.size());
            const double elapsed = std::chrono::duration<double>(now - start).count() - offset;
            // At a rate of 10 the interval is 0.1 s, so 0.25 s after its own start a client owes 2
            // + 1 = 3 events; the 1 is the event due at the start itself. The test for a negative
            // time keeps a client that has not started at 0.
            const auto due = elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed / interval) + 1;
            if (c.sent >= due || c.number == 0) continue;
            // SendOne returns false once the connection is gone, which ends the loop rather than
            // spinning on it.
            while (c.sent < due && c.SendOne(s_.pad)) {
            }
            // Called once after the batch, not per event, to push out what was queued.
            c.peer.SendOutgoingCommands();
        }
    }

    void DisconnectAll() {
        for (SimClient* c : mine_) {
            c->leaving = true;
            c->peer.Disconnect();
        }
        // A disconnect completes only while the peers are serviced, so this goes on until all are
        // closed, or for 3 s if the service does not answer.
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end) {
            bool open = false;
            for (SimClient* c : mine_) {
                c->peer.Service();
                open |= c->peer.State() != net::ConnectionState::Disconnected;
            }
            if (!open) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Shared s_;
    std::vector<SimClient*> mine_;
    std::vector<bool> counted_;
    int poller_ = -1;
    std::vector<epoll_event> ready_;
};

// One run in its steps: make the clients, let them join, send for the set time while the server's CPU
// is measured, drain, and tally what arrived.
class LoadRun {
  public:
    explicit LoadRun(const LoadSettings& s)
        : s_(s), threadCount_(s.threads > 0 ? s.threads : DefaultThreads(s)), pad_(Pad(s.payloadBytes)) {}

    LoadReport Run() {
        LoadReport report;
        report.clients = s_.clients;
        MakeClients();
        StartThreads();
        WaitForJoins();
        SendAndMeasure(report);
        Drain();
        CountClients(report);
        CountEvents(report);
        MeasureLatency(report);
        report.eventsPerSecondDelivered =
            report.seconds > 0 ? static_cast<double>(report.received) / report.seconds : 0;
        report.threads = threadCount_;
        report.clientSocketDrops = socketDrops_.load();
        return report;
    }

  private:
    void MakeClients() {
        // Sized once, before the clients are made: they keep references to these elements, and a
        // later resize would leave them dangling.
        latency_.resize(static_cast<std::size_t>(threadCount_));
        clients_.reserve(static_cast<std::size_t>(s_.clients));
        for (int i = 0; i < s_.clients; ++i) {
            // With a room size of 4, clients 0 to 3 share room 0 and 4 to 7 room 1. The histogram
            // index i % threadCount_ must match the way StartThreads deals out clients, or two
            // threads would write to the same histogram.
            clients_.push_back(std::make_unique<SimClient>(
                s_, i / s_.roomSize, epoch_, latency_[static_cast<std::size_t>(i % threadCount_)]));
        }
    }

    void StartThreads() {
        for (int t = 0; t < threadCount_; ++t) {
            std::vector<SimClient*> mine;
            // Every threadCount_-th client from t on: with 2 threads, thread 0 gets 0, 2, 4 and so
            // on. Members of a room are thus spread over the threads.
            for (int i = t; i < s_.clients; i += threadCount_)
                mine.push_back(clients_[static_cast<std::size_t>(i)].get());
            threads_.emplace_back([this, mine = std::move(mine)]() mutable {
                ClientThread({s_, pad_, phase_, joinedCount_, startMutex_, sendStart_, socketDrops_},
                             std::move(mine))
                    .Run();
            });
        }
    }

    // Everyone in their room (or a time limit), then a short settle.
    void WaitForJoins() {
        // When the limit passes, the run goes on with those who have joined.
        const auto joinLimit = Clock::now() + std::chrono::seconds(30);
        while (joinedCount_.load() < s_.clients && Clock::now() < joinLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // Reads the server's CPU time on both sides of the sending phase and reports the difference.
    // If either reading fails, serverCpuSeconds keeps its initial value.
    void SendAndMeasure(LoadReport& report) {
        const int serverPid = s_.serverPid > 0 ? s_.serverPid : FindUdpOwner(PortOf(s_.server));
        const double cpuBefore = serverPid > 0 ? ProcessCpuSeconds(serverPid) : -1;
        {
            std::lock_guard lock(startMutex_);
            // Must be set before the phase turns to Send, since a worker reads it as soon as it
            // sees that phase.
            sendStart_ = Clock::now();
        }
        phase_ = Phase::Send;
        std::this_thread::sleep_for(std::chrono::duration<double>(s_.seconds));
        phase_ = Phase::Drain;
        const auto sendEnd = Clock::now();
        const double cpuAfter = serverPid > 0 ? ProcessCpuSeconds(serverPid) : -1;
        // The measured time is used, not the requested one, because a sleep can last longer than
        // asked. No lock is needed to read sendStart_ here, as only this thread writes it.
        report.seconds = std::chrono::duration<double>(sendEnd - sendStart_).count();
        if (cpuBefore >= 0 && cpuAfter >= 0) report.serverCpuSeconds = cpuAfter - cpuBefore;
    }

    void Drain() {
        std::this_thread::sleep_for(std::chrono::seconds(2));  // let the last events arrive
        phase_ = Phase::Done;
        // After these joins the clients and histograms have no other user, and the counting steps
        // that follow rely on that.
        for (std::thread& t : threads_)
            t.join();
    }

    void CountClients(LoadReport& report) {
        for (auto& c : clients_) {
            if (c->connected) ++report.connected;
            if (c->dropped) ++report.dropped;
            if (c->retries > 0) ++report.retried;
            // Clients that never joined stay out of rooms_, so nothing is expected from them or
            // for them.
            if (c->number != 0) {
                ++report.joined;
                rooms_[c->Room()].push_back(c.get());
            }
            report.sent += c->sent;
        }
    }

    // Expected: every event of a room member, once at each other member of that room.
    void CountEvents(LoadReport& report) const {
        for (const auto& [room, members] : rooms_) {
            for (const SimClient* receiver : members) {
                for (const SimClient* sender : members) {
                    if (sender == receiver) continue;
                    // In a room of 4 where each member sent 100 events this adds up to 4 * 3 * 100
                    // = 1200.
                    report.expected += sender->sent;
                    const auto got = receiver->uniqueFrom.find(sender->number);
                    const std::uint64_t unique = got == receiver->uniqueFrom.end() ? 0 : got->second;
                    report.received += unique;
                    // The counts are unsigned, so the comparison keeps a larger unique count from
                    // wrapping around to a huge loss.
                    report.lost += sender->sent > unique ? sender->sent - unique : 0;
                }
                report.duplicated += receiver->duplicated;
                report.outOfOrder += receiver->outOfOrder;
            }
        }
    }

    void MeasureLatency(LoadReport& report) const {
        Histogram all;
        for (const Histogram& h : latency_)
            all.Merge(h);
        report.p50Ms = all.PercentileMs(0.50);
        report.p99Ms = all.PercentileMs(0.99);
        report.maxMs = static_cast<double>(all.maxMicros) / 1000.0;
    }

    const LoadSettings& s_;
    const int threadCount_;
    const std::string pad_;
    // One start time for all clients: a delay is the difference of two readings from different
    // threads, which only makes sense against the same zero.
    const Clock::time_point epoch_ = Clock::now();
    std::vector<Histogram> latency_;
    std::vector<std::unique_ptr<SimClient>> clients_;
    std::vector<std::thread> threads_;
    std::atomic<Phase> phase_{Phase::Join};
    std::atomic<int> joinedCount_{0};
    std::atomic<std::uint64_t> socketDrops_{0};
    std::mutex startMutex_;
    Clock::time_point sendStart_{};
    std::unordered_map<int, std::vector<SimClient*>> rooms_;
};

}  // namespace

// Takes the larger of two needs, one thread per 512 clients and one per 25000 received events a
// second, and keeps it within 1 to 8. For 1000 clients at rate 10 in rooms of 4, 30000 events
// arrive each second, which asks for 2 threads, and the clients ask for 2 as well.
int DefaultThreads(const LoadSettings& s) {
    const double received = static_cast<double>(s.clients) * s.rate * std::max(0, s.roomSize - 1);
    const int forClients = (s.clients + 511) / 512;
    const int forEvents = static_cast<int>(std::ceil(received / 25000));
    return std::clamp(std::max(forClients, forEvents), 1, 8);
}

// Blocks until the workers have finished. LoadRun keeps a reference to the settings, which
// therefore must stay alive and unchanged during the call.
LoadReport RunLoad(const LoadSettings& settings) {
    return LoadRun(settings).Run();
}

std::string LoadReport::ToText() const {
    std::ostringstream out;
    out << "clients connected: " << connected << "/" << clients << " (joined " << joined << ")\n"
        << "clients dropped during the run: " << dropped << "\n"
        << "clients turned away while joining and connected again: " << retried << "\n"
        << "events sent: " << sent << "\n"
        << "events expected: " << expected << "\n"
        << "events received: " << received << "\n"
        << "events lost: " << lost << "\n"
        << "events duplicated: " << duplicated << "\n"
        << "events out of order: " << outOfOrder << "\n"
        << "relay latency ms: p50 " << p50Ms << ", p99 " << p99Ms << ", max " << maxMs << "\n"
        << "delivered events/s: " << eventsPerSecondDelivered << " over " << seconds << " s\n"
        << "client threads: " << threads
        << ", datagrams dropped on the clients' sockets: " << clientSocketDrops << "\n"
        << "server cpu seconds: ";
    // A negative value means the CPU time is not known; 0 is a real reading.
    if (serverCpuSeconds >= 0) {
        out << serverCpuSeconds << " (" << (seconds > 0 ? serverCpuSeconds / seconds : 0) << " cores)\n";
    } else {
        out << "unknown (server not on this machine)\n";
    }
    return out.str();
}

std::string LoadReport::ToJson() const {
    nlohmann::json j;
    j["clients"] = clients;
    j["connected"] = connected;
    j["joined"] = joined;
    j["dropped"] = dropped;
    j["retried"] = retried;
    j["sent"] = sent;
    j["expected"] = expected;
    j["received"] = received;
    j["lost"] = lost;
    j["duplicated"] = duplicated;
    j["outOfOrder"] = outOfOrder;
    j["latencyMs"] = {{"p50", p50Ms}, {"p99", p99Ms}, {"max", maxMs}};
    j["seconds"] = seconds;
    j["deliveredPerSecond"] = eventsPerSecondDelivered;
    j["threads"] = threads;
    j["clientSocketDrops"] = clientSocketDrops;
    // Written as null when not known, so a reader cannot take it for a measured 0.
    j["serverCpuSeconds"] =
        serverCpuSeconds >= 0 ? nlohmann::json(serverCpuSeconds) : nlohmann::json(nullptr);
    return j.dump();
}

}  // namespace rooms
