// How long one change record takes to reach the last of 50 stations: a
// station sends ChangeData to the real server program on a copy of the
// sample event, and the round ends when every station (the sender too) has
// the relay. Beside it, a plain loopback fan-out of the same messages to 50
// sockets shows what the machine itself costs, so that the server's share
// can be told apart from the loopback's.
//
// Each benchmark reports the median and the 99th percentile of its rounds
// (p50_ms, p99_ms). Target: relay p99 under 10 ms and within 5 times the
// baseline's p99.

#include <system/network/LineSocket.h>
#include <system/network/MainLineMessage.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 50;
constexpr int Rounds = 300;
constexpr int RoundTimeoutMs = 5000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "relay_fanout_bench: %s\n", what);
    std::exit(1);
}

// The stations stand for the programs, whose line ends all send at once.
std::unique_ptr<RawLineClient> connectedStation(quint16 port)
{
    auto station = std::make_unique<RawLineClient>();
    if (!station->connectTo(port))
        return nullptr;
    MainLine::setLowDelay(station->findChild<QTcpSocket*>());
    return station;
}

// 50 raw stations and a count of the relays each has had; a round ends on
// the arrival that completes the set.
class StationSet {
public:
    void add(std::unique_ptr<RawLineClient> station, const QString& relayPrefix)
    {
        const size_t index = m_stations.size();
        m_received.push_back(0);
        QObject::connect(station.get(), &RawLineClient::messageArrived, station.get(),
                         [this, index, relayPrefix](const QString& message) {
                             if (!message.startsWith(relayPrefix))
                                 return;
                             if (++m_received[index] == m_round && ++m_complete == int(m_stations.size())) {
                                 m_lastArrivalNs = m_clock.nsecsElapsed();
                                 m_loop.quit();
                             }
                         });
        m_stations.push_back(std::move(station));
    }

    RawLineClient& station(size_t index) { return *m_stations[index]; }

    // Sends the message from the first station; the time until the last
    // station has it, in seconds, or a negative number on time-out.
    double round(const QString& message)
    {
        ++m_round;
        m_complete = 0;
        for (size_t i = 0; i < m_stations.size(); ++i)
            if (m_received[i] >= m_round)
                ++m_complete;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &m_loop, [this] { m_loop.exit(1); });
        timeout.start(RoundTimeoutMs);
        m_clock.start();
        m_stations.front()->send(message);
        if (m_loop.exec() != 0)
            return -1;
        return double(m_lastArrivalNs) / 1e9;
    }

private:
    std::vector<std::unique_ptr<RawLineClient>> m_stations;
    std::vector<qint64> m_received;
    qint64 m_round = 0;
    int m_complete = 0;
    QElapsedTimer m_clock;
    qint64 m_lastArrivalNs = 0;
    QEventLoop m_loop;
};

// The plain fan-out: every message that comes in on any accepted socket goes
// out to all of them, as bytes, at once.
class FanOutServer : public QObject {
public:
    FanOutServer()
    {
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
                MainLine::setLowDelay(socket);
                m_links.push_back(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    for (QTcpSocket* link : m_links)
                        link->write(bytes);
                });
            }
        });
        if (!m_listener.listen(QHostAddress::LocalHost, 0))
            fail("the fan-out server cannot listen");
    }
    quint16 port() const { return m_listener.serverPort(); }

private:
    QTcpServer m_listener;
    std::vector<QTcpSocket*> m_links;
};

void report(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const size_t i = std::min(samples.size() - 1, size_t(q * double(samples.size() - 1) + 0.5));
        return samples[i] * 1000.0;
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = samples.back() * 1000.0;
}

void runRounds(benchmark::State& state, StationSet& stations, const QString& message)
{
    std::vector<double> samples;
    for (auto _ : state) {
        const double seconds = stations.round(message);
        if (seconds < 0) {
            state.SkipWithError("a round timed out");
            break;
        }
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    report(state, samples);
}

void BM_ServerRelayTo50Stations(benchmark::State& state)
{
    ServerProcess server;
    server.copySampleEvent();
    if (!server.start())
        fail(qPrintable(server.why()));
    StationSet stations;
    for (int i = 0; i < Stations; ++i) {
        auto station = connectedStation(server.port());
        if (!station
            || !station->join(VEZUVU_MAINDATA, QStringLiteral("relay_fanout_bench"), QString(), QString(),
                              QStringLiteral("station%1").arg(i + 1)))
            fail("a station could not join the server");
        stations.add(std::move(station), QStringLiteral("ChangeData:"));
    }
    // An absence is a record the server's own data library applies as it
    // would at a real finish.
    const QString change =
        QStringLiteral("ChangeData:%1;欠席,1001").arg(stations.station(0).machineNum());
    runRounds(state, stations, change);
}

void BM_PlainFanOutTo50Sockets(benchmark::State& state)
{
    FanOutServer server;
    StationSet stations;
    for (int i = 0; i < Stations; ++i) {
        auto station = connectedStation(server.port());
        if (!station)
            fail("a socket could not connect to the fan-out server");
        stations.add(std::move(station), QStringLiteral("ChangeData:"));
    }
    runRounds(state, stations, QStringLiteral("ChangeData:1;欠席,1001"));
}

BENCHMARK(BM_ServerRelayTo50Stations)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFanOutTo50Sockets)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The server finds its port in the configuration store, which must be
    // a folder of this run alone.
    QTemporaryDir config;
    if (!config.isValid())
        fail("no temporary folder");
    qputenv("VEZUVU_CONFIG_DIR", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
