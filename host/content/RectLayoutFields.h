// How content writes a rect transform's placement: the "rect" key of an object, and any
// component field holding a RectLayout.
//   "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//             "anchoredPosition": [0, -10], "sizeDelta": [-40, 100] }
#pragma once

#include "host/content/FieldCodec.h"
#include "host/core/RectTransform.h"

template <>
struct host::RecordFields<host::RectLayout> {
    static void Describe(RecordBuilder<RectLayout>& r) {
        r.Field("anchorMin", &RectLayout::anchorMin)
            .Field("anchorMax", &RectLayout::anchorMax)
            .Field("pivot", &RectLayout::pivot)
            .Field("anchoredPosition", &RectLayout::anchoredPosition)
            .Field("sizeDelta", &RectLayout::sizeDelta);
    }
};
