#pragma once
// The live texts of sacred cards: rewrites the descriptions of the working
// copy of the card table for the current language.

class StaticTables;

class TransStaticDataMth {
public:
    // Rewrites every description of SACRED_CARD_DATA for the current
    // language (at start-up and at every change of language).
    void init_trans_data(StaticTables& tables);
};
