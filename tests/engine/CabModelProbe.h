/*
 * Hands tests direct pointers and one reference into a CabModel's own storage, so a write through
 * them, such as setting a bias, changes the model that processes the next sample.
 */
#pragma once

#include <CabModel.h>

/** The tests' way to the cabinet network's weights and the members that show its last step. */
struct CabModelProbe
{
    using Row = float[CabModel::numUnits];

    static float* inputVector (CabModel& m) { return m.inputVector; }
    static float* lastOutput (CabModel& m) { return m.lastOutput; }
    static float* layer1Outputs (CabModel& m) { return m.layer1Outputs; }
    static float* layer1Bias (CabModel& m) { return m.layer1Bias; }
    /* Row is an array of numUnits floats, so the returned pointer is indexed [input][unit]:
       [1][15] is the weight from input 1 to unit 15. */
    static Row* layer1Kernel (CabModel& m) { return m.layer1Kernel; }
    static float* tanh1Outputs (CabModel& m) { return m.tanh1Outputs; }
    static float* layer2Outputs (CabModel& m) { return m.layer2Outputs; }
    static float* layer2Bias (CabModel& m) { return m.layer2Bias; }
    static Row* layer2Kernel (CabModel& m) { return m.layer2Kernel; }
    static float* tanh2Outputs (CabModel& m) { return m.tanh2Outputs; }
    static float* layer3Output (CabModel& m) { return m.layer3Output; }
    static float& layer3Bias (CabModel& m) { return m.layer3Bias; }
    static float* layer3Weights (CabModel& m) { return m.layer3Weights; }
};
