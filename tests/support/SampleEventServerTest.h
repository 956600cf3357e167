#pragma once

#include "ConfigDirScope.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

// A fixture whose test runs against the real server serving a copy of the
// target's sample event, with a configuration store of its own. Programs the
// test starts belong in members of the derived fixture, so they end before
// the server does.
class SampleEventServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
};
