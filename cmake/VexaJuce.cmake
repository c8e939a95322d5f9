# The JUCE modules are compiled once, into two static libraries:
# - vexa_juce_audio: core, events, data structures, audio basics, audio formats and DSP. Neither
#   windows nor graphics: the engine and the services build and test on this alone.
# - vexa_juce_gui: graphics, the GUI modules, audio devices, the plugin processor base and the
#   audio utilities, on top of vexa_juce_audio. The processor needs it, because
#   juce::AudioProcessor's module depends on the GUI modules (editors are part of its interface).
add_library (vexa_juce_audio STATIC)

target_link_libraries (vexa_juce_audio
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_dsp
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions (vexa_juce_audio
    PUBLIC
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DSP_USE_STATIC_FFTW=1
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        "JUCE_JACK_CLIENT_NAME=\"Torvane - Vexa\""
        JUCE_APPLICATION_NAME_STRING="Torvane - Vexa"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# JUCE's FFT (and with it the cabinet convolution) runs on our own transform, handed to it
# through JUCE's static-FFTW entry points; it is part of the audio library so that every JUCE
# user links it. No FFTW is used.
# The files are compiled on their own, so that they get our warnings rather than the
# library's -w.
add_library (vexa_fft OBJECT
    "${PROJECT_SOURCE_DIR}/engine/fft/FastFourierTransform.cpp"
    "${PROJECT_SOURCE_DIR}/engine/fft/JuceFftEntryPoints.cpp")
target_link_libraries (vexa_fft PRIVATE vexa_warnings)

# For comparisons only: VEXA_FFTW=ON hands JUCE Debian's single-precision FFTW (libfftw3-dev)
# through the same entry points instead, so that vexa-bench measures it in our place. It is not
# fit for the program: as JUCE plans it (in place, estimated, unaligned) every FFTW execution
# allocates and frees a buffer, on the audio thread. Why ours stays: engine/fft/FastFourierTransform.h.
option (VEXA_FFTW "JUCE's FFT runs on Debian's FFTW instead of our own transform (for measurements only)" OFF)
if (VEXA_FFTW)
    find_library (VEXA_FFTW3F_LIBRARY fftw3f)
    if (NOT VEXA_FFTW3F_LIBRARY)
        message (FATAL_ERROR "VEXA_FFTW needs libfftw3f: install libfftw3-dev")
    endif()
    target_link_libraries (vexa_juce_audio PUBLIC "${VEXA_FFTW3F_LIBRARY}")
else()
    target_sources (vexa_juce_audio PRIVATE $<TARGET_OBJECTS:vexa_fft>)
endif()

# Consumers compile against the module headers with the same settings, without the module sources.
# The headers are system headers to them, so that only our own code is judged by our warnings.
target_include_directories (vexa_juce_audio SYSTEM INTERFACE $<TARGET_PROPERTY:vexa_juce_audio,INCLUDE_DIRECTORIES>)
target_compile_definitions (vexa_juce_audio INTERFACE $<TARGET_PROPERTY:vexa_juce_audio,COMPILE_DEFINITIONS>)
target_compile_options (vexa_juce_audio PRIVATE -w)

# The GUI library compiles only its own modules' sources: linking the JUCE module targets would
# compile the audio library's modules (their dependencies) a second time. Their headers and
# settings come through the generator expressions (which follow the module dependencies), and
# their system libraries are linked here.
set (vexa_juce_audio_modules juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp)
set (vexa_juce_gui_modules juce_graphics juce_gui_basics juce_gui_extra juce_audio_devices juce_audio_processors juce_audio_utils)

set (gui_sources "")
set (gui_system_libraries juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
foreach (module IN LISTS vexa_juce_gui_modules)
    get_target_property (own_sources juce::${module} INTERFACE_JUCE_MODULE_SOURCES)
    list (APPEND gui_sources ${own_sources})
    get_target_property (links juce::${module} INTERFACE_LINK_LIBRARIES)
    foreach (link IN LISTS links)
        string (REGEX REPLACE "^juce::" "" bare "${link}")
        if (NOT bare IN_LIST vexa_juce_audio_modules AND NOT bare IN_LIST vexa_juce_gui_modules)
            list (APPEND gui_system_libraries ${link})
        endif()
    endforeach()
endforeach()
list (REMOVE_DUPLICATES gui_system_libraries)

add_library (vexa_juce_gui STATIC ${gui_sources})
target_link_libraries (vexa_juce_gui PUBLIC vexa_juce_audio PRIVATE ${gui_system_libraries})
target_include_directories (vexa_juce_gui SYSTEM PUBLIC $<TARGET_PROPERTY:juce::juce_audio_utils,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions (vexa_juce_gui PUBLIC $<TARGET_PROPERTY:juce::juce_audio_utils,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options (vexa_juce_gui PRIVATE -w)
