/*
 * Hands tests references to the network's own weights, states and histories, so that they see
 * values in the model's memory order and writes go straight to the model. A reference to a history
 * entry can dangle once prepare resizes the vector; one to the vector itself lasts as long as the
 * model.
 */
#pragma once

#include <AmpModel.h>

/** The tests' way to the amplifier network's weights and states. */
struct AmpModelProbe
{
    using CellVector = AmpModel::CellVector;

    /* Takes the history and target from the caller, so the shift can be tested without a model. */
    static void shiftDelayedStates (std::vector<CellVector>& history, CellVector& target, int writeIndex)
    {
        AmpModel::shiftDelayedStates (history, target, writeIndex);
    }

    static CellVector& hidden (AmpModel& m) { return m.hidden; }
    static CellVector& cell (AmpModel& m) { return m.cell; }
    static float* inputVector (AmpModel& m) { return m.inputVector; }
    static float* denseOutput (AmpModel& m) { return m.denseOutput; }
    static auto& gates (AmpModel& m) { return m.gates; }
    static auto& inputWeights (AmpModel& m) { return m.inputWeights; }
    static auto& recurrentWeights (AmpModel& m) { return m.recurrentWeights; }
    static auto& gateBias (AmpModel& m) { return m.gateBias; }
    static CellVector& denseWeights (AmpModel& m) { return m.denseWeights; }
    static float denseBias (const AmpModel& m) { return m.denseBias; }
    static std::vector<CellVector>& cellHistory (AmpModel& m) { return m.cellHistory; }
    static std::vector<CellVector>& hiddenHistory (AmpModel& m) { return m.hiddenHistory; }
    static int historyWriteIndex (const AmpModel& m) { return m.historyWriteIndex; }
};
