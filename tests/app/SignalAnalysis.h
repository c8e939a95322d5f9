#pragma once

#include <cstddef>
#include <vector>

/** Small measurements on recorded audio. */
namespace SignalAnalysis
{
std::vector<float> sine (double frequency, double sampleRate, float amplitude, size_t length);

/** A sweep from f0 to f1 over the whole length: no two stretches of it look alike. */
std::vector<float> sweep (double f0, double f1, double sampleRate, float amplitude, size_t length);

double rms (const std::vector<float>& x, size_t start, size_t length);

/** Power at one frequency over a Hann-windowed stretch. */
double powerAt (const std::vector<float>& x, size_t start, size_t length, double frequency, double sampleRate);

/** The lag in [0, maxLag] at which y best matches x delayed, by normalised correlation. */
int bestLag (const std::vector<float>& x, const std::vector<float>& y, size_t start, size_t length, int maxLag);

/** Largest |y[n] - x[n - lag]| over the stretch. */
double maxDifference (const std::vector<float>& x, const std::vector<float>& y, size_t start, size_t length, int lag);
}
