/*
 * Ties component classes to the string names by which content refers to them, in one function that
 * registers class after class. Each Register call gives a class its content name, and the Field
 * calls chained to it pair a field name with a member pointer. The strings and the C++ identifiers
 * are separate: the compiler checks the member pointers, but nothing here checks the strings
 * against the content.
 */
#include "framework/ui/UiRegistry.h"

#include "framework/ui/EffectAnimation.h"
#include "framework/ui/KCreateEffect.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/SButtonOnOrOff.h"
#include "framework/ui/SCameraTransparent.h"
#include "framework/ui/SFontReplace.h"
#include "framework/ui/STabButton.h"
#include "framework/ui/STextGradient.h"
#include "framework/ui/SUiPassEvent.h"
#include "framework/ui/ShowFPS.h"
#include "framework/ui/SpriteAnimation.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiMediator.h"
#include "host/content/ComponentRegistry.h"

namespace NembraEngine {

void RegisterUiFrameworkComponents() {
    using host::ComponentRegistry;
    // Registered without fields, so this entry gives content the class name alone and no panel
    // member such as the close delay.
    ComponentRegistry::Register<UiPanel>("UiPanel");
    ComponentRegistry::Register<UiMediator>("UiMediator");
    ComponentRegistry::Register<NembraEngine::ScreenAdaptive>("NembraEngine.ScreenAdaptive");
    // Renaming a member changes only the pointer side; the quoted name has to stay as content
    // spells it.
    ComponentRegistry::Register<SButtonOnOrOff>("SButtonOnOrOff")
        .Field("Btn", &SButtonOnOrOff::Btn)
        .Field("OnObj", &SButtonOnOrOff::OnObj)
        .Field("OffObj", &SButtonOnOrOff::OffObj)
        .Field("On", &SButtonOnOrOff::On);
    ComponentRegistry::Register<STabButton>("STabButton")
        .Field("Btn", &STabButton::Btn)
        .Field("NormalSprite", &STabButton::NormalSprite)
        .Field("HighSprite", &STabButton::HighSprite)
        .Field("GroupId", &STabButton::GroupId);
    // Field names keep the exact case of their members: "topColor" starts in lower case here,
    // while "Btn" above does not.
    ComponentRegistry::Register<STextGradient>("STextGradient")
        .Field("topColor", &STextGradient::topColor)
        .Field("bottomColor", &STextGradient::bottomColor);
    ComponentRegistry::Register<SFontReplace>("SFontReplace").Field("TmpFont", &SFontReplace::TmpFont);
    ComponentRegistry::Register<SpriteAnimation>("SpriteAnimation")
        .Field("loadType", &SpriteAnimation::loadType)
        .Field("ResPath", &SpriteAnimation::ResPath)
        .Field("DelayTime", &SpriteAnimation::DelayTime)
        .Field("JiangeTime", &SpriteAnimation::JiangeTime)
        .Field("image", &SpriteAnimation::image)
        .Field("count", &SpriteAnimation::count);
    // Content uses the bare name although the class lives in MyNamespace, unlike the two entries
    // that carry their namespace in the string.
    ComponentRegistry::Register<MyNamespace::EffectAnimation>("EffectAnimation")
        .Field("Jiange", &MyNamespace::EffectAnimation::Jiange)
        .Field("animationType", &MyNamespace::EffectAnimation::animationType);
    ComponentRegistry::Register<KCreateEffect>("KCreateEffect")
        .Field("EffectPath", &KCreateEffect::EffectPath)
        .Field("effectType", &KCreateEffect::effectType);
    ComponentRegistry::Register<NembraEngine::SUiPassEvent>("NembraEngine.SUiPassEvent");
    ComponentRegistry::Register<SCameraTransparent>("SCameraTransparent")
        .Field("color", &SCameraTransparent::color)
        .Field("DistancePercent", &SCameraTransparent::DistancePercent)
        .Field("RayOffset", &SCameraTransparent::RayOffset);
    ComponentRegistry::Register<ShowFPS>("ShowFPS").Field("fpsMeasuringDelta", &ShowFPS::fpsMeasuringDelta);
}

}  // namespace NembraEngine
