#pragma once
// The shared game state: every part of the game reads and writes these variables
// directly. Arrays are indexed from 1 as the game counts (columns 1..10, rows 1..20,
// piece types 1..7, blocks 1..4); index 0 is unused.

#include <array>
#include <cstdint>
#include <string>

namespace vexel {

inline constexpr int wellColumns = 10;
inline constexpr int wellRows = 20;

// Piece types; 0 is no piece.
inline constexpr std::uint8_t pieceO = 1, pieceI = 2, pieceZ = 3, pieceS = 4, pieceT = 5, pieceL = 6, pieceJ = 7;

inline std::array<std::array<std::uint8_t, wellRows + 1>, wellColumns + 1> board{};  // [column][row]
inline std::array<std::uint8_t, 8> pieceColor{};
inline std::array<std::uint8_t, 8> piecePattern{};
inline std::array<std::string, 8> infoText{};
inline std::array<std::int8_t, 5> blockX{};
inline std::array<std::int8_t, 5> blockY{};
inline bool landed = false;
inline bool quitRequested = false;
inline bool soundOn = false;
inline bool gridOn = false;
inline std::uint16_t score = 0;
inline std::uint16_t ticksPerSecond = 0;
inline std::uint16_t tickCounter = 0;
inline std::uint16_t fallInterval = 0;
inline std::uint8_t level = 0;
inline std::uint8_t lines = 0;
inline std::uint8_t currentType = 0;
inline std::uint8_t nextType = 0;
inline std::uint8_t rotation = 0;
inline unsigned char lastKey = 0;

// Puts every variable back to zero, as at program start.
void clearGameState();

// Resets score, lines, level, the well and the gravity interval for a new game.
void newGame();

// The gravity interval of a level: ticksPerSecond x 0.97 ^ (level - 1), rounded.
std::uint16_t fallIntervalFor(std::uint8_t forLevel);

}  // namespace vexel
