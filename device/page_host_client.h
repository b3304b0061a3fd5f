#pragma once
// The browser component's scene hooks. The configuration program never connects the component,
// so both hooks do nothing until a client is connected.

class PageHostClient {
public:
    static void On_Begin_Scene();
    static void On_End_Scene(int flags);
};
