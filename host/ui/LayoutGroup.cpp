/*
 * Places child rects in rows, columns or grids and sizes a rect to its content. Sizes are asked
 * for upwards through preferredSize and PreferredSize, which call each other for nested groups;
 * positions are written downwards by SetLayoutNow through SetChildAlongAxis. Axis 0 is x and axis
 * 1 is y throughout, and offsets on y are measured down from the top edge. A fitter on the same
 * object has to run before SetLayoutNow, because the group places its children inside the rect the
 * fitter has just sized. LateUpdate does this every frame it runs, and ForceRebuild does it at
 * once for a whole tree.
 */
#include "host/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/GameObject.h"
#include "host/ui/Text.h"

namespace host {
namespace {

float Finite(float v) {
    return std::isfinite(v) ? v : 0;
}

}  // namespace

// --- base ---

void LayoutGroup::LateUpdate() {
    if (auto* fitter = GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Apply();
    SetLayoutNow();
}

// Takes direct children only, in sibling order, which is the order they are laid out in. Inactive
// children, those being destroyed and those with ignoreLayout take up no room and are not moved.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    if (!t) return out;
    for (int i = 0; i < t->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(t->GetChild(i));
        if (!child || !child->gameObject()->activeSelf() || child->gameObject()->IsDestroying()) continue;
        if (auto* e = child->gameObject()->GetComponent<LayoutElement>();
            e && e->enabled() && e->ignoreLayout)
            continue;
        out.push_back(child);
    }
    return out;
}

// The first source that applies wins: an enabled LayoutElement, then a nested group, then a text,
// then the child's current size. A negative or non-finite value in the element means it has no say
// on that axis, so a width of -1 falls through while the height may still come from the element.
float LayoutGroup::PreferredSize(RectTransform* child, int axis) {
    GameObject* o = child->gameObject();
    if (auto* e = o->GetComponent<LayoutElement>(); e && e->enabled()) {
        const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (v >= 0 && std::isfinite(v)) return v;
    }
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) return g->preferredSize()[axis];
    if (auto* text = o->GetComponent<Text>(); text && text->enabled()) {
        return axis == 0 ? text->preferredWidth() : text->preferredHeight();
    }
    return child->rect().size()[axis];
}

// Pins both anchors to the left or top edge, so pos is a plain distance from that edge whatever
// the anchors were before; the other axis is left alone. The pivot turns the edge into a position:
// with pivot 0.5, pos 10 and size 100 on x give 60, while pos 10 and size 40 on y give -30, as y
// points up.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    RectLayout layout = child->layout();
    const float top = axis == 0 ? 0.0f : 1.0f;
    layout.anchorMin[axis] = layout.anchorMax[axis] = top;
    layout.sizeDelta[axis] = Finite(size);
    layout.anchoredPosition[axis] =
        axis == 0 ? Finite(pos) + size * layout.pivot.x : -Finite(pos) - size * (1 - layout.pivot.y);
    // Writes only on a real difference, so a settled layout does not set the child again each
    // frame.
    if (!(layout == child->layout())) child->SetLayout(layout);
}

// Reads the alignment as a cell of a 3 by 3 table, row by row: value 5 is column 2 and row 1,
// giving 1 across and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Shares out the free room by the alignment. A width of 200 with 10 of padding on each side and
// 100 required leaves 80, so centred content starts at 10 + 40 = 50. If the content is too big the
// free room is negative, and centred content sticks out equally beyond both paddings.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    auto* rt = RectTransform::Of(gameObject());
    const float size = rt ? rt->rect().size()[axis] : 0;
    const float available = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           (available - requiredSpace) * AlignmentOnAxis(axis);
}

// --- rows and columns ---

Vector2 HorizontalOrVerticalLayoutGroup::preferredSize() const {
    const int main = vertical_ ? 1 : 0;
    Vector2 size{0, 0};
    auto children = LayoutChildren();
    for (RectTransform* c : children) {
        size[main] += PreferredSize(c, main);
        size[1 - main] = std::max(size[1 - main], PreferredSize(c, 1 - main));
    }
    if (children.size() > 1) size[main] += Finite(spacing) * static_cast<float>(children.size() - 1);
    size.x += static_cast<float>(padding.horizontal());
    size.y += static_cast<float>(padding.vertical());
    return size;
}

void HorizontalOrVerticalLayoutGroup::SetLayoutNow() {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const Vector2 size = rt->rect().size();
    const float pad[2] = {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
    const float gap = Finite(spacing);

    // Main axis: each child's slot; extra room goes to expanding slots or to the alignment.
    std::vector<float> sizes;
    // Sum of the child sizes and the gaps between them, without padding.
    float total = 0;
    for (RectTransform* c : children) {
        sizes.push_back(control[main] ? PreferredSize(c, main) : c->rect().size()[main]);
        total += sizes.back();
    }
    if (children.size() > 1) total += gap * static_cast<float>(children.size() - 1);
    const float available = size[main] - pad[main];
    // Never negative: children that do not fit keep their sizes and run past the padding instead
    // of shrinking.
    const float extra = children.empty() ? 0 : std::max(0.0f, available - total);
    const float extraEach = expand[main] ? extra / static_cast<float>(children.size()) : 0;
    // Expanding slots use up the extra room themselves, so they start at the padding; otherwise
    // the alignment places the whole run.
    float pos = expand[main]
                    ? (main == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top))
                    : StartOffset(main, total);
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        // Two children of 100 in a width of 320, with padding 10 on each side and a gap of 10,
        // leave 300 - 210 = 90, so each slot is 145. A controlled child fills its slot; an
        // uncontrolled one stays 100 and, if centred, sits 22.5 into it. The second slot starts at
        // 10 + 145 + 10 = 165.
        const float slot = sizes[i] + extraEach;
        const float childSize = control[main] ? slot : sizes[i];
        const float inSlot = (slot - childSize) * AlignmentOnAxis(main);
        SetChildAlongAxis(c, main, pos + inSlot, childSize);
        pos += slot + gap;

        const float crossAvailable = size[cross] - pad[cross];
        float crossSize = c->rect().size()[cross];
        // A controlled child fills the cross axis when expanding, and otherwise gets its preferred
        // size, capped at the room inside the padding.
        if (control[cross])
            crossSize = expand[cross] ? crossAvailable : std::min(PreferredSize(c, cross), crossAvailable);
        SetChildAlongAxis(c, cross, StartOffset(cross, crossSize), crossSize);
    }
}

// --- grid ---

void GridLayoutGroup::CellCounts(int n, int* columns, int* rows) const {
    auto* rt = RectTransform::Of(gameObject());
    const Vector2 size = rt ? rt->rect().size() : Vector2(0, 0);
    const int count = std::clamp(constraintCount, 1, 10000);
    auto fit = [&](int axis) {
        const float step = cellSize[axis] + spacing[axis];
        if (!(step > 0)) return std::numeric_limits<int>::max();
        const float room =
            size[axis] - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        // n cells have only n - 1 gaps, so one gap is added to the room before dividing: cells of
        // 100 with gaps of 10 in a room of 320 give 330 / 110 = 3. The 0.001 keeps a rounding
        // error from losing a cell that fits exactly, and at least one cell is always counted.
        return std::max(1, static_cast<int>(std::floor((room + spacing[axis] + 0.001f) / step)));
    };
    if (constraint == GridConstraint::FixedColumnCount) {
        *columns = count;
        *rows = std::max(1, (n + count - 1) / count);
    } else if (constraint == GridConstraint::FixedRowCount) {
        *rows = count;
        *columns = std::max(1, (n + count - 1) / count);
    } else {
        *columns = fit(0);
        *rows = fit(1);
    }
}

// Without a fixed count, the columns come from the rect's current width and the rows follow from
// them, so the preferred height depends on that width. Seven children in 3 columns need (7 + 2) /
// 3 = 3 rows.
Vector2 GridLayoutGroup::preferredSize() const {
    const int n = static_cast<int>(LayoutChildren().size());
    int columns = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = std::clamp(constraintCount, 1, 10000);
        rows = std::max(1, (n + columns - 1) / columns);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::clamp(constraintCount, 1, 10000);
        columns = std::max(1, (n + rows - 1) / rows);
    } else {
        int fitColumns = 1, fitRows = 1;
        CellCounts(n, &fitColumns, &fitRows);
        // Columns beyond the number of children would only add empty width.
        columns = std::clamp(fitColumns, 1, std::max(1, n));
        rows = std::max(1, (n + columns - 1) / columns);
    }
    return {static_cast<float>(padding.horizontal()) + cellSize.x * static_cast<float>(columns) +
                spacing.x * static_cast<float>(columns - 1),
            static_cast<float>(padding.vertical()) + cellSize.y * static_cast<float>(rows) +
                spacing.y * static_cast<float>(rows - 1)};
}

void GridLayoutGroup::SetLayoutNow() {
    auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, &columns, &rows);
    int perMain, actualColumns, actualRows;
    // perMain is how many cells go in one line before the next begins. The actual counts cover
    // only the lines in use, so the alignment works on the visible block: 2 children in a grid of
    // 5 fixed columns are aligned as 2 columns, not 5.
    if (startAxis == GridAxis::Horizontal) {
        perMain = std::max(1, columns);
        actualColumns = std::clamp(columns, 1, n);
        actualRows = std::clamp(rows, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = std::max(1, rows);
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, (n + perMain - 1) / perMain);
    }
    const Vector2 required{
        cellSize.x * static_cast<float>(actualColumns) + spacing.x * static_cast<float>(actualColumns - 1),
        cellSize.y * static_cast<float>(actualRows) + spacing.y * static_cast<float>(actualRows - 1)};
    const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int x = startAxis == GridAxis::Horizontal ? i % perMain : i / perMain;
        int y = startAxis == GridAxis::Horizontal ? i / perMain : i % perMain;
        // The corner number mirrors the grid: odd values count columns from the right, 2 and 3
        // count rows from the bottom. In 3 columns filled row by row, child 5 is at x 2, y 1 and
        // moves to x 0 when mirrored across.
        if (corner % 2 == 1) x = actualColumns - 1 - x;
        if (corner / 2 == 1) y = actualRows - 1 - y;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

// --- fitter ---

void ContentSizeFitter::LateUpdate() {
    // A group on the same object applies its fitter first itself.
    if (auto* g = GetComponent<LayoutGroup>(); g && g->enabled()) return;
    Apply();
}

// Changes sizeDelta only, leaving anchors and position to others.
void ContentSizeFitter::Apply() {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    Vector2 delta = rt->sizeDelta();
    // A rect's size is its anchors' share of the parent plus sizeDelta, so that share must be
    // taken off the wanted size. In a parent 400 wide, anchors at 0.25 and 0.75 span 200, and a
    // wanted width of 260 needs a delta of 60.
    const Vector2 parentSpan = rt->parentRect().size() * (rt->anchorMax() - rt->anchorMin());
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        float wanted = 0;
        if (modes[axis] == FitMode::PreferredSize) {
            // A group on this object is asked directly, ahead of the LayoutElement that
            // PreferredSize would look at first.
            if (auto* g = GetComponent<LayoutGroup>(); g && g->enabled()) {
                wanted = g->preferredSize()[axis];
            } else {
                wanted = LayoutGroup::PreferredSize(rt, axis);
            }
        }
        delta[axis] = Finite(wanted) - parentSpan[axis];
    }
    if (delta != rt->sizeDelta()) rt->SetSizeDelta(delta);
}

// Goes from parent to child, since a child's rect can depend on the size its parent has just been
// given. On each object the fitter comes before the group, as in LateUpdate.
void LayoutRebuilder::ForceRebuild(RectTransform* root) {
    if (!root) return;
    GameObject* o = root->gameObject();
    if (auto* fitter = o->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Apply();
    if (auto* group = o->GetComponent<LayoutGroup>(); group && group->enabled()) group->SetLayoutNow();
    for (int i = 0; i < root->childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(root->GetChild(i))) ForceRebuild(child);
    }
}

}  // namespace host
