// A win inside ShowCall: the hu voice named by the four hu-kind bytes with its fallback, the winner marked once
// per hand on the settlement sheet's name labels, and the own winning discard set beside the own hand.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// Eight capital hex digits, HuKind(0) first, with the codes that share a voice mapped onto it.
std::string HuVoiceCode(const plat::VbArray<Byte, 0, 3>& huKind);
// The view's voice file of the last win, or its "09" when that file is missing.
std::filesystem::path HuVoicePath(const Client& c, Integer view);
// Plays the win voice of the view while sound effects are on.
void PlayHuVoice(Client& c, Integer view);

// True when the own win on a discard would move the winning discard: the own hand lacks the winning tile.
bool OwnWinMovesDiscard(const Client& c, int view);
// The first win of the hand: name labels coloured, Winner set, the own winning discard placed.
void MarkWinner(Client& c, int view);

} // namespace qm
