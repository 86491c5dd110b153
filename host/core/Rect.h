// How content writes a rectangle (a touch area, a screen region): a JSON object of its
// corner and size, e.g. {"x": 0, "y": 0, "width": 1, "height": 0.6}; keys left out keep their
// value. The rectangle itself lives beside the rect transform that also uses it.
#pragma once

#include "host/content/FieldCodec.h"
#include "host/core/RectTransform.h"

template <>
struct host::RecordFields<host::Rect> {
    static void Describe(RecordBuilder<Rect>& r) {
        r.Field("x", &Rect::x)
            .Field("y", &Rect::y)
            .Field("width", &Rect::width)
            .Field("height", &Rect::height);
    }
};
