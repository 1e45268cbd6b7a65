#pragma once
// The grass strip along the bottom of the main menu and the camp: three rows
// of swaying tufts, each row 1 px lower and 2.6 px further right than the
// one before, a tuft every 7.8 px.

#include <string>

#include "engine/render/sprite.h"

class GroundGrass : public dl::Sprite {
public:
    explicit GroundGrass(std::string name = "GroundGrass");
    const char* class_name() const override { return "GroundGrass"; }
    // The picture; the tuft stands on its position.
    void set_tuft(int k);
};

class Ground : public dl::Node2D {
public:
    static constexpr int GrassLineNumber = 100;
    static constexpr int ROWS = 3;
    static constexpr double STEP = 7.8;
    static constexpr double ROW_SHIFT = 2.6;

    explicit Ground(std::string name = "Ground");
    const char* class_name() const override { return "Ground"; }

    // Adds the three rows of tufts (a second call adds 300 more).
    void render_grass();
};
