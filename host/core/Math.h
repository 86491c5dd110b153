// Vector and rotation types of the host and the angle convention every layer relies on:
// left-handed space (x right, y up, z forward), Euler angles in degrees applied z, then x,
// then y; a positive y angle turns +z towards +x, a positive x angle tilts the view down.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 1.0f / kRad2Deg;

// Rotation of Euler angles (degrees) in the host's convention.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Euler angles of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& rotation);
// Rotation that looks along forward with the given up direction.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Angle in [0, 360).
float Repeat360(float degrees);

inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kRight{1, 0, 0};
inline const Vector3 kUp{0, 1, 0};

}  // namespace math
}  // namespace host
