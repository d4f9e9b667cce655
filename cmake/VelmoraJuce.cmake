# All JUCE modules compile once, into one static library. Everything else links it and sees
# JUCE's headers as system headers, so warnings speak of our own code only.

# Debian's JUCE ships without the FLAC and Ogg Vorbis sources: the system libraries stand in.
if(UNIX AND NOT APPLE)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VELMORA_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
endif()

add_library(velmora_juce STATIC)

target_link_libraries(velmora_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_dsp)

# No juce_recommended_config_flags: all they add is -O3 for Release, after CMAKE_CXX_FLAGS_RELEASE,
# which overrode the level a build asks for (the sanitizer builds' -O1). CMake's own Release
# flags already hold -O3.

# Settings shared by the library and every target that includes JUCE headers.
target_compile_definitions(velmora_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# JUCE's own sources are third-party code: their warnings (e.g. deprecated libcurl calls) are
# not ours to fix, so they are not shown. Our code keeps its full warning set.
target_compile_options(velmora_juce PRIVATE -w)
if(VELMORA_SANITIZE_JUCE)
    target_compile_options(velmora_juce PRIVATE ${VELMORA_JUCE_SANITIZER_FLAGS})
endif()

# Re-export the module include paths and definitions without the module sources.
target_include_directories(velmora_juce SYSTEM
    INTERFACE $<TARGET_PROPERTY:velmora_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(velmora_juce
    INTERFACE $<TARGET_PROPERTY:velmora_juce,COMPILE_DEFINITIONS>)

if(UNIX AND NOT APPLE)
    find_package(Threads REQUIRED)
    target_link_libraries(velmora_juce PUBLIC PkgConfig::VELMORA_CODECS Threads::Threads ${CMAKE_DL_LIBS})
    target_link_libraries(velmora_juce PRIVATE juce::pkgconfig_JUCE_CURL_LINUX_DEPS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
