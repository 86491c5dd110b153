/*
 * Checks the camera's conversions between world, viewport and screen, and back through a ray, for
 * one pose: 20 up, 20 back and tilted 45 degrees down, so that it looks straight at the world's
 * origin. The fixture makes the engine first and fixes the screen at 720 x 1280; the expected
 * pixels rest on that size.
 */
#include "host/render/Camera.h"

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/platform/Screen.h"

using namespace host;

namespace {

struct CameraFixture : ::testing::Test {
    Engine engine;
    Camera* camera = nullptr;
    void SetUp() override {
        Screen::SetResolution(720, 1280);
        GameObject* object = GameObject::Create("Cam");
        object->SetTag("MainCamera");
        camera = object->AddComponent<Camera>();
        camera->fieldOfView = 60;
        // The match camera's pose: above and behind, tilted down 45 degrees.
        object->transform()->SetPosition(Vector3(0, 20, -20));
        object->transform()->SetEulerAngles(Vector3(45, 0, 0));
    }
};

}  // namespace

TEST_F(CameraFixture, TheMainCameraIsTheTaggedEnabledOne) {
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraFixture, WhatLiesAheadIsInTheMiddleAndSidesLandOnTheirSide) {
    const Vector3 centre = camera->WorldToViewportPoint(Vector3(0, 0, 0));
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    // z is the distance along the view: 20 up and 20 back give the square root of 400 + 400, about
    // 28.3.
    EXPECT_NEAR(centre.z, std::sqrt(800.0f), 1e-3f);
    EXPECT_GT(camera->WorldToViewportPoint(Vector3(3, 0, 0)).x, 0.5f);  // +x is right
    EXPECT_GT(camera->WorldToViewportPoint(Vector3(0, 0, 5)).y, 0.5f);  // further away is higher up
    EXPECT_LT(camera->WorldToViewportPoint(Vector3(0, 0, -5)).y, 0.5f);
    EXPECT_LT(camera->WorldToViewportPoint(Vector3(0, 30, -30)).z, 0.0f);  // behind the camera
    const Vector3 screen = camera->WorldToScreenPoint(Vector3(0, 0, 0));
    EXPECT_NEAR(screen.x, 360, 0.05f);
    EXPECT_NEAR(screen.y, 640, 0.05f);
}

TEST_F(CameraFixture, AScreenPointsRayHitsTheWorldPointThatProjectsThere) {
    const Vector3 points[] = {{0, 0, 0}, {7, 0, 3}, {-12, 0, 25}, {4, 3, -2}};
    for (const Vector3& p : points) {
        const Vector3 s = camera->WorldToScreenPoint(p);
        const Ray ray = camera->ScreenPointToRay(Vector3(s.x, s.y, 0));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The point lies on the ray.
        const Vector3 to = p - ray.origin;
        const float along = glm::dot(to, ray.direction);
        EXPECT_GT(along, 0);
        // Taking the part along the ray away from the vector to the point leaves its distance from
        // the ray, which must be near zero.
        EXPECT_NEAR(glm::length(to - along * ray.direction), 0.0f, 1e-2f) << p.x << "," << p.z;
        // Here s keeps its z, the depth that picks one point on the ray.
        const Vector3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-2f);
    }
}

TEST_F(CameraFixture, ACameraDrawingIntoHalfTheScreenMapsIntoThatHalf) {
    camera->rect = Rect{0.5f, 0, 0.5f, 1};
    const Vector3 screen = camera->WorldToScreenPoint(Vector3(0, 0, 0));
    // The rect covers pixels 360 to 720 across, so its middle is 540 and its shape is 360 by 1280.
    EXPECT_NEAR(screen.x, 540, 0.05f);
    EXPECT_NEAR(camera->aspect(), 360.0f / 1280.0f, 1e-6f);
}
