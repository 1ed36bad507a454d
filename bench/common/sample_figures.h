// What the benches report of a run of samples (in whatever unit they were taken): a quantile, the
// median with the 99th percentile, and the mean of the first or the last tenth (a run that slows
// down as it goes shows in the ratio of the two).
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tovik::bench {

// The sample at quantile q (0 to 1) of the sorted samples: at 0.5 the upper of two middles; 0 for
// no samples.
inline double quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(double(samples.size()) * q))];
}

struct Figures {
    double median = 0, p99 = 0;
};

inline Figures figuresOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2],
            samples[std::min(samples.size() - 1, std::size_t(double(samples.size()) * 0.99))]};
}

// The mean of the first (or the last) tenth of the samples in their order, at least one sample.
inline double tenthMean(const std::vector<double>& samples, bool last) {
    if (samples.empty()) return 0;
    const std::size_t n = std::max<std::size_t>(1, samples.size() / 10);
    const auto from = last ? samples.end() - long(n) : samples.begin();
    return std::accumulate(from, from + long(n), 0.0) / double(n);
}

}  // namespace tovik::bench
