/*
 * Fills the colour table once, at construction, in the member initialiser list, because the array
 * is const and can't be assigned in the constructor body. A colour's position in the list is the
 * index that operator[] takes, so an entry inserted or removed in the middle shifts the later ones
 * and changes what existing indices return.
 */
#include "VelariColourPalette.h"

// The values are 0xAARRGGBB, so index 20, 0xff13c87c, is opaque with red 0x13, green 0xc8 and blue
// 0x7c. Every entry is opaque. The outer braces belong to the std::array and the inner ones to the
// array it wraps. Keep the list at numColours entries: one too many fails to compile, but a
// missing one compiles and leaves the last index as a default Colour, which is transparent black.
// Equal values, such as 13 and 14 or 16 to 19, are separate slots, so changing one leaves the
// others as they are.
VelariColourPalette::VelariColourPalette()
    : colours { {
        juce::Colour (0xff121212U), // 0
        juce::Colour (0xff171717U), // 1
        juce::Colour (0xff191919U), // 2
        juce::Colour (0xff252525U), // 3
        juce::Colour (0xff202020U), // 4
        juce::Colour (0xff464646U), // 5
        juce::Colour (0xff323232U), // 6
        juce::Colour (0xff282828U), // 7
        juce::Colour (0xff0a0a0aU), // 8
        juce::Colours::tomato, // 9
        juce::Colour (0xff373737U), // 10
        juce::Colour (0xff2a2a2aU), // 11
        juce::Colour (0xffa9a9a9U), // 12
        juce::Colour (0xffe43131U), // 13
        juce::Colour (0xffe43131U), // 14
        juce::Colour (0xff7f0000U), // 15
        juce::Colour (0xffb2a691U), // 16
        juce::Colour (0xffb2a691U), // 17
        juce::Colour (0xffb2a691U), // 18
        juce::Colour (0xffb2a691U), // 19
        juce::Colour (0xff13c87cU), // 20
        juce::Colour (0xff2fb383U), // 21
        juce::Colour (0xff787878U), // 22
        juce::Colour (0xff646464U), // 23
        juce::Colour (0xff494949U), // 24
        juce::Colour (0xff505050U), // 25
        juce::Colour (0xff414141U), // 26
        juce::Colour (0xff2d2d2dU), // 27
        juce::Colour (0xffccccccU), // 28
        juce::Colour (0xff9a9a9aU), // 29
        juce::Colour (0xffeaeaeaU), // 30
        juce::Colour (0xffccccccU), // 31
        juce::Colour (0xff9a9a9aU), // 32
        juce::Colour (0xff000000U), // 33
        juce::Colour (0xff282828U), // 34
        juce::Colour (0xff782d2dU), // 35
        juce::Colour (0xff5b2525U), // 36
        juce::Colour (0xff461414U), // 37
        juce::Colour (0xffccccccU), // 38
        juce::Colour (0xff9a9a9aU), // 39
        juce::Colour (0xffffaa28U), // 40
        juce::Colour (0xfff44336U), // 41
        juce::Colour (0xffef5350U), // 42
        juce::Colour (0xfff44336U), // 43
        juce::Colour (0xffe53935U), // 44
        juce::Colour (0xff555555U), // 45
        juce::Colour (0xff4b4b4bU), // 46
        juce::Colour (0xff414141U), // 47
        juce::Colour (0xff393939U), // 48
        juce::Colour (0xff5a5a5aU), // 49
        juce::Colour (0xff505050U), // 50
        juce::Colour (0xff414141U), // 51
        juce::Colour (0xff252424U), // 52
        juce::Colour (0xff7d7d7dU), // 53
        juce::Colour (0xffffffffU), // 54
        juce::Colour (0xff373737U), // 55
        juce::Colour (0xff464646U), // 56
        juce::Colour (0xff505050U), // 57
        juce::Colour (0xffe6e6e6U), // 58
        juce::Colour (0xff8c8c8cU), // 59
        juce::Colour (0xff414141U), // 60
        juce::Colour (0xffe6e6e6U), // 61
        juce::Colour (0xffc8c8c8U), // 62
        juce::Colour (0xffc8c8c8U), // 63
        juce::Colour (0xff969696U), // 64
        juce::Colour (0xff646464U), // 65
        juce::Colour (0xfff80d1bU), // 66
        juce::Colour (0xffffaa28U), // 67
        juce::Colour (0xffaaaaaaU), // 68
    } }
{
}
