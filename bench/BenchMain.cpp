#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The framework's lifetime belongs to main: brought up before the first benchmark and shut down
// after the last, while everything it deletes at shut-down still exists. A static initialiser
// inside a benchmark would instead shut the framework down among the other static destructors
// at exit, after objects it deletes are gone.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv); // answers --help itself, before the framework starts

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 2;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        benchmark::RunSpecifiedBenchmarks();
    }

    benchmark::Shutdown();
    return 0;
}
