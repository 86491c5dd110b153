// Automatic layout: a group places its active rect-transform children in a row, a column or
// a grid (padding, spacing, alignment); a content-size fitter sizes its rect to what its
// content prefers (a list that grows with its entries, a label with its text); a layout
// element overrides a child's preferred size or keeps it out of the layout.
//
// Layout runs in LateUpdate each frame (children written only when they change);
// LayoutRebuilder::ForceRebuild places a whole tree at once, parents first.
#pragma once

#include <vector>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/RectTransform.h"
#include "host/ui/TextLayout.h"

namespace host {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float preferredWidth = -1;  // below 0: not set
    float preferredHeight = -1;
};

class LayoutGroup : public Component {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void LateUpdate() override;
    // Places the children now.
    virtual void SetLayoutNow() = 0;
    // The size the group wants for its children (padding included).
    virtual Vector2 preferredSize() const = 0;

    // What a child wants on an axis: its layout element, else its own group or text, else its
    // current size.
    static float PreferredSize(RectTransform* child, int axis);

  protected:
    std::vector<RectTransform*> LayoutChildren() const;
    // Places a child on one axis from the group's top-left corner, pos and size in units.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    // Where content of the given size starts on an axis after padding and alignment.
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void SetLayoutNow() override;
    Vector2 preferredSize() const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
  public:
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void SetLayoutNow() override;
    Vector2 preferredSize() const override;

  private:
    // Columns and rows for the children at the group's current size.
    void CellCounts(int children, int* columns, int* rows) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void LateUpdate() override;
    // Sizes the rect now.
    void Apply();
};

class LayoutRebuilder {
  public:
    // Fitters and groups of the whole tree, parents first.
    static void ForceRebuild(RectTransform* root);
};

}  // namespace host

template <>
struct host::RecordFields<host::RectOffset> {
    static void Describe(RecordBuilder<RectOffset>& r) {
        r.Field("left", &RectOffset::left)
            .Field("right", &RectOffset::right)
            .Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    }
};

template <>
struct host::EnumNames<host::GridCorner> {
    static constexpr EnumName<GridCorner> names[] = {{"UpperLeft", GridCorner::UpperLeft},
                                                     {"UpperRight", GridCorner::UpperRight},
                                                     {"LowerLeft", GridCorner::LowerLeft},
                                                     {"LowerRight", GridCorner::LowerRight}};
};

template <>
struct host::EnumNames<host::GridAxis> {
    static constexpr EnumName<GridAxis> names[] = {{"Horizontal", GridAxis::Horizontal},
                                                   {"Vertical", GridAxis::Vertical}};
};

template <>
struct host::EnumNames<host::GridConstraint> {
    static constexpr EnumName<GridConstraint> names[] = {
        {"Flexible", GridConstraint::Flexible},
        {"FixedColumnCount", GridConstraint::FixedColumnCount},
        {"FixedRowCount", GridConstraint::FixedRowCount}};
};

template <>
struct host::EnumNames<host::FitMode> {
    static constexpr EnumName<FitMode> names[] = {{"Unconstrained", FitMode::Unconstrained},
                                                  {"MinSize", FitMode::MinSize},
                                                  {"PreferredSize", FitMode::PreferredSize}};
};
