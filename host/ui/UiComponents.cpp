// Registers every UI component with the content registry, with the fields content sets.
#include "host/content/ComponentRegistry.h"
#include "host/core/Rect.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/Mask.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

namespace host {
namespace {

// Adds the fields shared by the selectable widgets to the builder it is given and returns that
// same builder, so a caller can chain the widget's own fields after it. interactable is bound to
// its setter; the others are bound straight to the members, so no setter of the widget runs for
// them. For an inherited member, &T::name has the type of a pointer into the base class that
// declares it, so Field and Property must go on accepting such pointers.
template <class T>
ComponentTypeBuilder<T>& SelectableFields(ComponentTypeBuilder<T>& b) {
    return b.Property("interactable", &T::interactable, &T::SetInteractable)
        .Field("transition", &T::transition)
        .Field("targetGraphic", &T::targetGraphic)
        .Field("colors", &T::colors)
        .Field("spriteState", &T::spriteState)
        .Field("pressedScale", &T::pressedScale);
}

// The same pattern for the horizontal and vertical groups. T needs no particular base class, only
// members with these eight names; a group lacking one of them fails to compile when RowFields is
// used on it.
template <class T>
ComponentTypeBuilder<T>& RowFields(ComponentTypeBuilder<T>& b) {
    return b.Field("padding", &T::padding)
        .Field("childAlignment", &T::childAlignment)
        .Field("spacing", &T::spacing)
        .Field("childControlWidth", &T::childControlWidth)
        .Field("childControlHeight", &T::childControlHeight)
        .Field("childForceExpandWidth", &T::childForceExpandWidth)
        .Field("childForceExpandHeight", &T::childForceExpandHeight)
        .Field("reverseArrangement", &T::reverseArrangement);
}

}  // namespace

// Each string is the key for a type or field and is independent of the C++ name beside it. A
// member can be renamed freely in code, but changing a string breaks content that uses the old
// key. Field binds a member directly; Property goes through a getter and a setter, for values
// whose change needs more than a plain write. A new member stays out of reach of content until it
// is listed here.
void RegisterUiComponents() {
    ComponentRegistry::Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("bold", &Text::bold)
        .Field("font", &Text::font)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Field("raycastTarget", &Text::raycastTarget);
    ComponentRegistry::Register<Shadow>("Shadow")
        .Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
    // Repeats the three keys of Shadow, since each type has its own list; a field added to one is
    // not picked up by the other.
    ComponentRegistry::Register<Outline>("Outline")
        .Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance)
        .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("faceCamera", &Canvas::faceCamera);
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    // Only alpha goes through a setter; the three flags are written as they are.
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // The key imageType stands for the member type, so the two names differ here. fillAmount is
    // the one entry that goes through a setter.
    ComponentRegistry::Register<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillCenter", &Image::fillCenter)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("border", &Image::border)
        .Field("spriteSize", &Image::spriteSize);
    ComponentRegistry::Register<RawImage>("RawImage")
        .Field("texture", &RawImage::texture)
        .Field("color", &RawImage::color)
        .Field("uvRect", &RawImage::uvRect)
        .Field("textureSize", &RawImage::textureSize)
        .Field("raycastTarget", &RawImage::raycastTarget);
    ComponentRegistry::Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    // Registered without fields: the type can be named, but nothing on it is set through this
    // list.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");

    // The builder is kept in a named variable because SelectableFields takes a non-const
    // reference. Its result can be dropped here, as the shared fields are added through that
    // reference and Button lists none of its own.
    auto button = ComponentRegistry::Register<Button>("Button");
    SelectableFields(button);
    auto toggle = ComponentRegistry::Register<Toggle>("Toggle");
    // group is written directly, not through SetGroup, so it takes effect at the next OnEnable and
    // does not move a toggle that is already listed. isOn uses the setter without notification, so
    // applying content does not call onValueChanged. While registered_ is still null, Set skips
    // the group's rule: two toggles of one group can both be given true, and ToggleGroup's Start
    // then leaves only the first listed one on.
    SelectableFields(toggle)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
    // The list of toggles is not a field, because toggles add themselves when enabled. With
    // allowSwitchOff left at false and no toggle on, Start turns the first one on and, unlike the
    // isOn property, calls its listeners.
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    auto slider = ComponentRegistry::Register<Slider>("Slider");
    // The range, wholeNumbers and value all go through setters, while the rects and direction are
    // plain fields. value is bound to the WithoutNotify setter, as isOn is for Toggle.
    SelectableFields(slider)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify);
    auto scrollbar = ComponentRegistry::Register<Scrollbar>("Scrollbar");
    SelectableFields(scrollbar)
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Property("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps)
        .Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify);
    // Every entry is a plain field, so ScrollRect gets no call when one of them is written and has
    // to read the current values when it needs them.
    ComponentRegistry::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
    auto input = ComponentRegistry::Register<InputField>("InputField");
    // Only characterLimit and text go through setters. text follows the same convention as
    // Toggle's isOn and Slider's value; keep the WithoutNotify form if this binding is changed.
    SelectableFields(input)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("readOnly", &InputField::readOnly)
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Property("text", &InputField::text, &InputField::SetTextWithoutNotify);

    // Both row groups take their whole list from RowFields, so a field added there reaches the two
    // of them at once.
    auto horizontal = ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RowFields(horizontal);
    auto vertical = ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    RowFields(vertical);
    // Written out in full because only padding, childAlignment and spacing are shared with
    // RowFields; a change to those keys has to be made in both places.
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("padding", &GridLayoutGroup::padding)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    ComponentRegistry::Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight);

    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    // The key is EventSystem although the class is InputEventSystem; content has to use the
    // shorter name.
    ComponentRegistry::Register<InputEventSystem>("EventSystem")
        .Field("pixelDragThreshold", &InputEventSystem::pixelDragThreshold);
    ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
}

}  // namespace host
