#pragma once

#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/StdFont.h"
#include "platform/StdPicture.h"

#include <QString>

#include <cstdint>

namespace bmi::controls {

// The defaults of the custom-drawn button's persisted set.
inline constexpr platform::OleColor kDefaultTextColor = 0x80000012u;  // button text
inline constexpr platform::OleColor kDefaultHoverColor = 0x8000000Du; // highlight
inline constexpr platform::OleColor kDefaultBackColor = 0x8000000Fu;  // button face
inline constexpr platform::OleColor kDefaultMaskColor = 0x000000FFu;  // pure red
// ButtonPicture is written with this integer as its default, which no
// picture equals, so a set picture is always stored.
inline constexpr std::int32_t kButtonPictureWriteDefault = 1;

// The properties of the custom-drawn button as its persisted set sees them.
// Each setter has the property's own side effects; assignSurfaceFont sets
// the font without them.
class ButtonProperties {
public:
    virtual platform::FontRef Font() const = 0;
    virtual void setFont(platform::FontRef font) = 0;
    virtual void assignSurfaceFont(platform::FontRef font) = 0;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool ShowFocus() const = 0;
    virtual void setShowFocus(bool showFocus) = 0;
    virtual platform::OleColor TextColor() const = 0;
    virtual void setTextColor(platform::OleColor color) = 0;
    virtual platform::OleColor HoverColor() const = 0;
    virtual void setHoverColor(platform::OleColor color) = 0;
    virtual platform::OleColor BackColor() const = 0;
    virtual void setBackColor(platform::OleColor color) = 0;
    virtual std::int32_t ButtonBorderStyle() const = 0;
    virtual void setButtonBorderStyle(std::int32_t style) = 0;
    virtual platform::PictureRef ButtonPicture() const = 0;
    virtual void setButtonPicture(platform::PictureRef picture) = 0;
    virtual platform::OleColor PictureMaskColor() const = 0;
    virtual void setPictureMaskColor(platform::OleColor color) = 0;
    virtual std::int32_t PictureOrientation() const = 0;
    virtual void setPictureOrientation(std::int32_t orientation) = 0;

protected:
    ~ButtonProperties() = default;
};

// A newly placed instance: every property set through its setter, in the
// order of the persisted set, from the ambient font and name and the
// defaults.
void InitProperties(ButtonProperties &control, const platform::AmbientProperties &ambient);

// Reads every key of the persisted set in order with its read default and
// applies it: Font straight to the surface, the rest through the setters. A
// key whose stored value cannot be converted is skipped and its property
// keeps its value; the next key is still read.
void ReadProperties(ButtonProperties &control, const platform::PropertyBag &bag,
                    const platform::AmbientProperties &ambient);

// Writes every key in order with its write default; the bag leaves out what
// equals the default.
void WriteProperties(const ButtonProperties &control, platform::PropertyBag &bag,
                     const platform::AmbientProperties &ambient);

} // namespace bmi::controls
