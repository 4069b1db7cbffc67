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

using Board = std::array<std::array<std::uint8_t, wellRows + 1>, wellColumns + 1>;  // [column][row]
using ByPieceType = std::array<std::uint8_t, 8>;
using InfoTexts = std::array<std::string, 8>;
using ByBlock = std::array<std::int8_t, 5>;

// Every variable of the shared state, each named once: the declarations below and the
// reset in clearGameState are both made from this list, so none can miss the reset.
#define VEXEL_GAME_STATE(VARIABLE)        \
    VARIABLE(Board, board)                \
    VARIABLE(ByPieceType, pieceColor)     \
    VARIABLE(ByPieceType, piecePattern)   \
    VARIABLE(InfoTexts, infoText)         \
    VARIABLE(ByBlock, blockX)             \
    VARIABLE(ByBlock, blockY)             \
    VARIABLE(bool, landed)                \
    VARIABLE(bool, quitRequested)         \
    VARIABLE(bool, soundOn)               \
    VARIABLE(bool, gridOn)                \
    VARIABLE(std::uint16_t, score)        \
    VARIABLE(std::uint16_t, ticksPerSecond) \
    VARIABLE(std::uint16_t, tickCounter)  \
    VARIABLE(std::uint16_t, fallInterval) \
    VARIABLE(std::uint8_t, level)         \
    VARIABLE(std::uint8_t, lines)         \
    VARIABLE(std::uint8_t, currentType)   \
    VARIABLE(std::uint8_t, nextType)      \
    VARIABLE(std::uint8_t, rotation)      \
    VARIABLE(unsigned char, lastKey)

#define VEXEL_DECLARE_STATE(type, name) inline type name{};
VEXEL_GAME_STATE(VEXEL_DECLARE_STATE)
#undef VEXEL_DECLARE_STATE

// Puts every variable back to zero, as at program start.
void clearGameState();

// Resets score, lines, level, the well and the gravity interval for a new game.
void newGame();

// Every cell of the well empty.
void emptyWell();

// The gravity interval of a level: ticksPerSecond x 0.97 ^ (level - 1), rounded.
std::uint16_t fallIntervalFor(std::uint8_t forLevel);

}  // namespace vexel
