// Resource ids of the window designs' pictures. They are compiled into the program beside the GIF resources
// (ids 101-605), in a range of their own, and loaded by id with the type DesignPictureType.
// assets/gen_pictures.py draws them and checks that this list matches its own.
#pragma once

namespace qm::design {

inline constexpr const char* DesignPictureType = "PNG";

// Table surfaces.
inline constexpr int TableBackground = 2001;      // Pic1, 1024 x 768
inline constexpr int TableBackgroundSmall = 2002; // Pic2, 800 x 600, copied into Pic1 on small screens

// Bubble windows imgSpeakBox(0..3), one per view position; pixel (0, 0) holds the surround colour.
inline constexpr int SpeakBox0 = 2010; // 174 x 92, tail at the bottom left
inline constexpr int SpeakBox1 = 2011; // 198 x 92, tail at the left
inline constexpr int SpeakBox2 = 2012; // 208 x 104, tail at the top left
inline constexpr int SpeakBox3 = 2013; // 208 x 104, tail at the right

// Skinned frame: Skin's picture (690 x 3300 twips) and the ImgClose(1..3) / ImgMin(1..3) pictures.
inline constexpr int SkinFrame = 2020; // 46 x 220
inline constexpr int CloseNormal = 2021;
inline constexpr int CloseHover = 2022;
inline constexpr int ClosePressed = 2023;
inline constexpr int MinimizeNormal = 2024;
inline constexpr int MinimizeHover = 2025;
inline constexpr int MinimizePressed = 2026; // all six 16 x 16
inline constexpr int WindowIcon = 2027;      // 32 x 32

// Fixed controls of the table.
inline constexpr int WildTilePanel = 2030;    // Ombrel, 165 x 129
inline constexpr int FourWindsWild = 2031;    // imgTol, 121 x 89
inline constexpr int LocationStrip = 2032;    // imgLocation, 394 x 39
inline constexpr int Clock = 2033;            // Time_Img, 81 x 38
inline constexpr int DealerPlate = 2034;      // Host, 71 x 25
inline constexpr int ReadyMark = 2035;        // OK, 41 x 49
inline constexpr int Bird = 2036;             // Bird, 82 x 80
inline constexpr int DiceMultiplier = 2037;   // imgBeishu, 50 x 28
inline constexpr int WealthMultiplier = 2038; // Imgwealth, 50 x 28
inline constexpr int ShufflePanel = 2039;     // ImgShuffle, 320 x 90
inline constexpr int CallBubble1 = 2040;      // Speak(0), 81 x 81, tail towards view 1
inline constexpr int CallBubble2 = 2041;      // Speak(1), tail towards view 2
inline constexpr int CallBubble3 = 2042;      // Speak(2), tail towards view 3
inline constexpr int ChiButton = 2043;        // Operation(0), 50 x 71

// Sound switches window VosSet and the player card Information.
inline constexpr int SoundWindowBackground = 2050; // 221 x 331
inline constexpr int SoundLabelMusic = 2051;       // Image1(0..3), 90 x 36 each
inline constexpr int SoundLabelVoice = 2052;
inline constexpr int SoundLabelEffects = 2053;
inline constexpr int SoundLabelOther = 2054;
inline constexpr int PlayerCardBackground = 2060; // 220 x 330

} // namespace qm::design
