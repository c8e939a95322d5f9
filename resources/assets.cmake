# The user-interface fonts and pictures (AssetData). The pictures are drawn by tools/assets
# (target vexa-regenerate-assets) and committed, so a normal build only embeds them.
set (VEXA_ASSET_DIR "${CMAKE_CURRENT_SOURCE_DIR}/assets")

set (VEXA_ASSET_FILES
    "${VEXA_ASSET_DIR}/fonts/Montserrat_Bold.ttf"
    "${VEXA_ASSET_DIR}/fonts/Montserrat_Light.ttf"
    "${VEXA_ASSET_DIR}/fonts/Montserrat_Medium.ttf"
    "${VEXA_ASSET_DIR}/fonts/Montserrat_Regular.ttf"
    "${VEXA_ASSET_DIR}/fonts/tuner_digital_font.ttf")

set (VEXA_ASSET_IMAGES
    A Asharp B C Csharp D Dsharp E F Fsharp G Gsharp
    finetune_down_down finetune_down_hover finetune_down_normal
    finetune_up_down finetune_up_hover finetune_up_normal
    Arrow_red_56x64 Delete_button_51x51 Dropdown_arrow_24x18
    Led_0_104x56px Led_1_105x58px Led_2_104x59px Led_3_105x61px Led_4_105x63px Led_5_108x65px
    Led_6_108x66px Led_7_105x68px Led_8_109x71px Led_9_109x72px Led_10_100x77px
    Led_n1_105x58px Led_n2_105x59px Led_n3_104x61px Led_n4_108x63px Led_n5_108x65px
    Led_n6_108x66px Led_n7_110x68px Led_n8_110x71px Led_n9_107x72px Led_n10_100x77px
    Mute_button_198x77px tuner_bg Updown_arrow_24x18 background Settings_Logo
    CAB_off_hover CAB CAB_hover CAB_off FaderHandle FaderHandle_hover PowerSwitchDown2_8bit
    SettingsHover SettingsOff TunerIcon TunerIcon_hover TunerIcon_down
    Icon_OSX_512 Icon_OSX_64 Icon_Win_128.jpg Icon_OSX_128 Icon_Win_1024.jpg Icon_OSX_1024
    MainMenu_Icon)

foreach (n RANGE 0 23)
    string (LENGTH "${n}" digits)
    math (EXPR pad "4 - ${digits}")
    string (REPEAT "0" ${pad} zeros)
    list (APPEND VEXA_ASSET_IMAGES "Lamp_${zeros}${n}")
endforeach()

foreach (n RANGE 0 126)
    string (LENGTH "${n}" digits)
    math (EXPR pad "4 - ${digits}")
    string (REPEAT "0" ${pad} zeros)
    list (APPEND VEXA_ASSET_IMAGES "DialWithRef${zeros}${n}")
endforeach()

foreach (image IN LISTS VEXA_ASSET_IMAGES)
    if (image MATCHES "\\.jpg$")
        list (APPEND VEXA_ASSET_FILES "${VEXA_ASSET_DIR}/images/${image}")
    else()
        list (APPEND VEXA_ASSET_FILES "${VEXA_ASSET_DIR}/images/${image}.png")
    endif()
endforeach()

set (missing_assets "")
foreach (file IN LISTS VEXA_ASSET_FILES)
    if (NOT EXISTS "${file}")
        list (APPEND missing_assets "${file}")
    endif()
endforeach()

if (missing_assets)
    list (LENGTH missing_assets missing_count)
    message (WARNING "${missing_count} user-interface assets are missing; build vexa-regenerate-assets and re-run cmake")
else()
    vexa_add_binary_data (vexa_assets AssetData AssetData.h ${VEXA_ASSET_FILES})
endif()
