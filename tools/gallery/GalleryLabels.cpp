/*
 * Renders the two label kinds one after the other on a shared host component, placing each by its
 * centre with a font from the shared font set.
 */
#include "GalleryRegistry.h"

#include "VelariCentredLabel.h"
#include "VelariFontSet.h"

namespace
{
const GalleryRegistration labels ("VelariLabel", [] (GallerySink& sink)
                                  {
    juce::SharedResourcePointer<VelariFontSet> fonts;

    juce::Component host;
    host.setSize (400, 60);

    VelariLabel left ("Input Mode:", juce::Justification::right);
    host.addAndMakeVisible (left);
    placeLabelCentred (left, fonts->regular, 200.0f, 30.0f, 380.0f, 30.0f);
    sink.snapshot ("VelariLabel", "right", host);

    VelariCentredLabel centred ("Audio Settings");
    // Takes the first label off the host so that the next pictures show just the centred one.
    host.removeChildComponent (&left);
    host.addAndMakeVisible (centred);
    placeLabelCentred (centred, fonts->medium, 200.3f, 30.0f, 380.0f, 30.0f);
    sink.snapshot ("VelariCentredLabel", "normal", host);

    // The label counts as disabled through its parent.
    host.setEnabled (false);
    sink.snapshot ("VelariCentredLabel", "disabled", host); });
} // namespace
