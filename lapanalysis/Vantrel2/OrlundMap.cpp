#include "OrlundMap.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace Vantrel2 {

namespace {

constexpr int MaxSweeps = 32767;

// A g x g matrix of doubles, row after row, indices from 0.
class Square {
public:
    explicit Square(int size) : m_size(size), m_values(size_t(size) * size_t(size), 0.0) {}

    double& operator()(int row, int column) { return m_values[size_t(row) * size_t(m_size) + size_t(column)]; }
    double operator()(int row, int column) const
    {
        return m_values[size_t(row) * size_t(m_size) + size_t(column)];
    }
    int size() const { return m_size; }

private:
    int m_size;
    std::vector<double> m_values;
};

// Squared city-block distances between the profiles, the last point being
// the reference runner whose profile is all zero.
Square squaredDistances(const std::vector<double>& profiles, int runnerCount, int legCount)
{
    const int g = runnerCount + 1;
    Square b(g);
    auto profile = [&](int point, int leg) {
        return point == runnerCount ? 0.0 : profiles[size_t(point) * size_t(legCount) + size_t(leg)];
    };
    for (int i = 0; i < g; ++i) {
        for (int j = i + 1; j < g; ++j) {
            double d = 0.0;
            for (int l = 0; l < legCount; ++l)
                d += std::fabs(profile(i, l) - profile(j, l));
            b(i, j) = b(j, i) = d * d;
        }
    }
    return b;
}

void doubleCentre(Square& b)
{
    const int g = b.size();
    std::vector<double> rowMean(size_t(g), 0.0);
    std::vector<double> columnMean(size_t(g), 0.0);
    double grand = 0.0;
    for (int i = 0; i < g; ++i) {
        for (int j = 0; j < g; ++j) {
            rowMean[size_t(i)] += b(i, j);
            columnMean[size_t(j)] += b(i, j);
            grand += b(i, j);
        }
    }
    for (int i = 0; i < g; ++i) {
        rowMean[size_t(i)] /= g;
        columnMean[size_t(i)] /= g;
    }
    grand = grand / g / g;
    for (int i = 0; i < g; ++i)
        for (int j = 0; j < g; ++j)
            b(i, j) = -0.5 * (b(i, j) - rowMean[size_t(i)] - columnMean[size_t(j)] + grand);
}

// One rotation zeroing B(i, j), applied to B and to the eigenvectors in V.
void rotate(Square& b, Square& v, int i, int j)
{
    const double a = b(i, i);
    const double d = b(j, j);
    const double e = b(i, j);
    const double t = (a - d) / 2.0;
    const double h = (a + d) / 2.0;
    const double r = std::sqrt(t * t + e * e);
    // Only a matrix that is zero throughout gets here with r = 0: every
    // profile equals the reference, and there is nothing to map.
    if (r == 0.0)
        throw std::runtime_error("Orlund plot: every runner has the same miss profile as the reference");

    // The divisor is the root of two as the plot has always cut it; keeping
    // it keeps the maps that were published before.
    constexpr double Root2 = 1.41421356;
    double c;
    double s;
    if (t > 0.0) {
        c = std::sqrt(1.0 + t / r) / Root2;
        s = e / (2.0 * c * r);
        b(i, i) = h + r;
        b(j, j) = h - r;
    } else {
        c = std::sqrt(1.0 - t / r) / Root2;
        s = -e / (2.0 * c * r);
        b(i, i) = h - r;
        b(j, j) = h + r;
    }
    b(i, j) = b(j, i) = 0.0;

    const int g = b.size();
    for (int k = 0; k < g; ++k) {
        if (k == i || k == j)
            continue;
        const double p = b(i, k);
        const double q = b(j, k);
        b(k, i) = b(i, k) = s * q + c * p;
        b(k, j) = b(j, k) = -s * p + c * q;
    }
    for (int k = 0; k < g; ++k) {
        const double p = v(k, i);
        const double q = v(k, j);
        v(k, i) = s * q + c * p;
        v(k, j) = -s * p + c * q;
    }
}

// Cyclic Jacobi with a threshold that grows 5 % a sweep, so the loop always
// ends. Answers the sweeps run.
int diagonalise(Square& b, Square& v)
{
    const int g = b.size();
    double largestRowSum = 0.0;
    for (int i = 0; i < g; ++i) {
        double sum = 0.0;
        for (int j = 0; j < g; ++j)
            sum += std::fabs(b(i, j));
        if (sum > largestRowSum)
            largestRowSum = sum;
    }
    double threshold = 0.000001 * largestRowSum;
    for (int i = 0; i < g; ++i)
        v(i, i) = 1.0;

    int sweeps = 0;
    for (int sweep = 1; sweep <= MaxSweeps; ++sweep) {
        double largest = 0.0;
        for (int i = 0; i < g - 1; ++i)
            for (int j = i + 1; j < g; ++j)
                if (std::fabs(b(i, j)) > largest)
                    largest = std::fabs(b(i, j));
        if (largest < threshold)
            break;
        for (int i = 0; i < g - 1; ++i) {
            for (int j = i + 1; j < g; ++j) {
                // The rest of the row waits for the next sweep, as the
                // published maps were made.
                if (std::fabs(b(i, j)) < threshold)
                    break;
                rotate(b, v, i, j);
            }
        }
        threshold *= 1.05;
        sweeps = sweep;
    }
    return sweeps;
}

} // namespace

OrlundMap OrlundMap::compute(const std::vector<double>& profiles, int runnerCount, int legCount)
{
    if (runnerCount < 1 || legCount < 0 || profiles.size() < size_t(runnerCount) * size_t(legCount))
        throw std::invalid_argument("Orlund plot: no profiles to map");
    const int g = runnerCount + 1;
    Square b = squaredDistances(profiles, runnerCount, legCount);
    doubleCentre(b);
    Square v(g);
    OrlundMap map;
    map.sweeps = diagonalise(b, v);

    // Largest magnitude first; of two equal magnitudes the earlier stays
    // ahead. Each exchange carries its eigenvector along.
    std::vector<double> lambda(static_cast<size_t>(g));
    for (int k = 0; k < g; ++k)
        lambda[size_t(k)] = b(k, k);
    for (int p = 0; p < g - 1; ++p) {
        int best = p;
        for (int k = p + 1; k < g; ++k)
            if (std::fabs(lambda[size_t(k)]) > std::fabs(lambda[size_t(best)]))
                best = k;
        if (best == p)
            continue;
        std::swap(lambda[size_t(p)], lambda[size_t(best)]);
        for (int k = 0; k < g; ++k)
            std::swap(v(k, p), v(k, best));
    }

    // The centred matrix of squared city-block distances need not be
    // positive semi-definite: a chosen axis may have a negative eigenvalue,
    // whose root does not exist.
    for (int axis = 0; axis < 2; ++axis)
        if (!(lambda[size_t(axis)] >= 0.0))
            throw std::runtime_error("Orlund plot: axis " + std::to_string(axis + 1)
                                     + " has a negative eigenvalue");

    const int reference = g - 1;
    std::vector<double> axes[2] = {std::vector<double>(size_t(runnerCount)),
                                   std::vector<double>(size_t(runnerCount))};
    double farthest = 0.0;
    for (int axis = 0; axis < 2; ++axis) {
        const double root = std::sqrt(lambda[size_t(axis)]);
        const double origin = root * v(reference, axis);
        for (int j = 0; j < runnerCount; ++j) {
            const double c = root * v(j, axis) - origin;
            axes[axis][size_t(j)] = c;
            if (std::fabs(c) > farthest)
                farthest = std::fabs(c);
        }
    }
    if (!(farthest > 0.0) || !std::isfinite(farthest))
        throw std::runtime_error("Orlund plot: every runner lies on the reference point");

    // 100 x (c / R) rather than (100 / R) x c: the runner farthest out then
    // lies at exactly +100 or -100.
    for (int axis = 0; axis < 2; ++axis)
        for (double& c : axes[axis])
            c = 100.0 * (c / farthest);
    map.x = std::move(axes[0]);
    map.y = std::move(axes[1]);
    return map;
}

} // namespace Vantrel2
