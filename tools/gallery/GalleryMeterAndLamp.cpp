// Level meters and the bypass lamp.
#include "GalleryRegistry.h"

#include "BypassLed.h"
#include "LevelMeter.h"

namespace
{
const GalleryRegistration levelMeter ("LevelMeter", [] (GallerySink& sink)
                                      {
    struct Shot
    {
        const char* name;
        bool background, active, clip, glow;
        float level;
    };

    // Levels are linear gain, so 0.1 is -20 dB and 1.0 is 0 dB. The inactive shot also sets clip
    // and a full level, to show how an inactive meter treats them.
    const Shot shots[] = {
        { "silent", true, true, false, false, 0.0f },
        { "minus-20db", true, true, false, false, 0.1f },
        { "zero-db", true, true, false, false, 1.0f },
        { "clip", true, true, true, false, 1.2f },
        { "glow", true, true, false, true, 0.3f },
        { "inactive", true, false, true, false, 1.0f },
        { "no-background", false, true, false, false, 0.3f },
    };

    for (const auto& s : shots)
    {
        // The background choice is a constructor argument, so each shot builds a new meter, and no
        // clip or level carries over.
        LevelMeter meter (s.background);
        meter.active = s.active;
        meter.clip = s.clip;
        meter.showGlow = s.glow;
        meter.level = s.level;
        GalleryStage stage (meter, 300, 36);
        meter.setFloatBounds (10.5f, 10.0f, 280.0f, 16.0f);
        sink.snapshot ("LevelMeter", s.name, stage);
    } });

const GalleryRegistration bypassLed ("BypassLed", [] (GallerySink& sink)
                                     {
    BypassLed lamp;
    GalleryStage stage (lamp, 110, 120);
    // Height over width is 95.1 / 88.4, about 1.075, the same proportion EditorLayout uses for the
    // lamp.
    lamp.setFloatBounds (10.0f, 10.0f, 88.4f, 95.1f);

    for (const int frame : { 0, 8, 16, 23 })
    {
        // One lamp serves all the shots, since the frame is the only thing that changes.
        lamp.frame = frame;
        sink.snapshot ("BypassLed", "frame-" + juce::String (frame), stage);
    } });
} // namespace
