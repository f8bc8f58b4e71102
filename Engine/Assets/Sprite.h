#pragma once
// A rectangle of a texture with a pivot. A sprite sheet is one sprite for the
// whole texture whose sub-sprites are its named cells; its source is JSON:
//   {"width": 64, "height": 32, "pixelsPerUnit": 100,
//    "sprites": [{"name": "a", "rect": [x, y, w, h], "pivot": [0.5, 0.5]}]}
//
// Main thread only, like the handles that hold it.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

class Sprite : public Object {
public:
    Sprite() = default;
    Sprite(std::string name, Rect rect, float pivotX, float pivotY, float pixelsPerUnit)
        : Object(std::move(name)), _rect(rect), _pivotX(pivotX), _pivotY(pivotY), _pixelsPerUnit(pixelsPerUnit) {}

    const Rect& TextureRect() const { return _rect; }
    float PivotX() const { return _pivotX; }
    float PivotY() const { return _pivotY; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }

    struct Sheet {
        std::shared_ptr<Sprite> Whole;
        std::vector<std::shared_ptr<Sprite>> Cells;
    };
    // Throws Engine::Exception when the JSON is malformed or a cell leaves the texture.
    static Sheet ParseSheet(const std::string& name, const std::string& json);

private:
    Rect _rect;
    float _pivotX = 0.5f, _pivotY = 0.5f, _pixelsPerUnit = 100;
};

}  // namespace Engine
