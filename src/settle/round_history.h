// The round history: every settlement sheet stored in info.qv in the program folder, one section per hand, and
// the hero board that lists the hands since the login and reloads a hand's sheet on a double click.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/vb.h"

namespace qm {

struct Client;
class HeroForm;
using plat::Integer;

// The round-history file of the program folder.
std::filesystem::path RoundHistoryPath(const Client& c);
// Writes the current sheet as section "juNum:" & n.
void SaveRoundRecord(Client& c, Integer n);
// Fills the sheet from section "juNum:" & n; nothing for n = 0.
void LoadRoundRecord(Client& c, Integer n);

// The toolbar's settlement button: the sheet of the round loaded from the history, centred over the table and
// shown.
void ShowRoundScore(Client& c, int round);

// The hero board, made on first use (never nullptr).
HeroForm* HeroWindow(Client& c);
// Leaving the table: the board's rows and totals emptied (the link deletes the file itself).
void ClearRoundBoards(Client& c);

// The hero board's handlers, by their form_control_event names.
void Hero_Num_Click(Client& c);
void Hero_Grade_Click(Client& c, int index);
// Both double clicks load the hand named in the Num row of the clicked list's selection.
void Hero_Num_DblClick(Client& c);
void Hero_Grade_DblClick(Client& c, int index);

} // namespace qm
