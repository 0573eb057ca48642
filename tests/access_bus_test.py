#!/usr/bin/python3
"""What a screen reader reads from the launcher over the real accessibility bus.

Run inside tests/access_bus.sh with the staged program folder as the argument: starts the
launcher on a copy of it, reads its accessible tree with pyatspi as Orca does (names, roles,
states), moves the keyboard and waits for the focus events, and starts a shortcut and shows a
category by their accessible actions.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib


def pump(seconds, until=None):
    """Lets the bus deliver for a while, or until until() holds; returns its last answer."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        answer = until() if until else None
        if answer or time.monotonic() > end:
            return answer
        time.sleep(0.02)


def find(node, role, name=None):
    """The first descendant with this role (and name), depth first."""
    try:
        children = list(node)
    except Exception:
        return None
    for child in children:
        if child is None:
            continue
        if child.getRole() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def launcher_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        # A frameless top-level widget: Qt gives it no role of a window.
        for window in app:
            if window is not None and window.name == "Kandrelo":
                return window
    return None


def names(node):
    return [child.name for child in node]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def start(folder, env):
    program = subprocess.Popen([os.path.join(folder, "kandrelo")], env=env)
    frame = pump(30, launcher_frame)
    check(frame is not None, "the launcher's window is on the accessibility bus")
    return program, frame


def stop(program):
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


def main():
    stage = sys.argv[1]
    work = tempfile.mkdtemp(prefix="kandrelo-access-")
    folder = os.path.join(work, "program")
    shutil.copytree(stage, folder)
    env = dict(os.environ, KANDRELO_RECORD_PASSWORD="")
    mark = os.path.join(work, "started")
    script = os.path.join(work, "write.sh")
    with open(script, "w") as f:
        f.write("#!/bin/sh\necho started > '%s'\n" % mark)
    os.chmod(script, 0o755)
    try:
        # The first start writes the data; a shortcut that leaves a mark is added to it.
        program, _ = start(folder, env)
        stop(program)
        subprocess.run([os.path.join(folder, "kandrelo-records"), "append",
                        os.path.join(folder, "sjk", "lb1lm1sj.sjk"),
                        "写字", script, "", "0", "留个记号", "", "", "", "假"], env=env, check=True)
        program, frame = start(folder, env)
        try:
            run(frame, mark)
        finally:
            stop(program)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")


def run(frame, mark):
    bar = find(frame, pyatspi.ROLE_PAGE_TAB_LIST, "类别")
    check(bar is not None, "the category bar is a page tab list")
    check(names(bar) == ["我的程序", "我的文件夹", "网址"], "categories: %s" % names(bar))
    check(all(c.getRole() == pyatspi.ROLE_PAGE_TAB for c in bar), "categories are page tabs")
    check(bar[0].getState().contains(pyatspi.STATE_SELECTED), "the shown category is selected")
    tabs = find(frame, pyatspi.ROLE_PAGE_TAB_LIST, "栏目")
    check(tabs is not None and names(tabs) == ["常用软件"], "section tabs")
    grid = find(frame, pyatspi.ROLE_LIST, "常用软件")
    check(grid is not None, "the grid is a list named by its section")
    check(names(grid) == ["我的电脑", "我的文档", "回收站", "写字"], "shortcuts: %s" % names(grid))
    check(all(c.getRole() == pyatspi.ROLE_LIST_ITEM for c in grid), "shortcuts are list items")
    check(grid[3].description == "留个记号", "a shortcut is described by its remark")
    buttons = [b.name for b in pyatspi.findAllDescendants(frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)]
    for name in ["程序菜单", "类别管理", "添加栏目", "栏目排序", "最小化", "搜索", "关闭"]:
        check(name in buttons, "button %s among %s" % (name, buttons))

    # The keys move the focus; the screen reader hears each item it lands on.
    focused = []
    listener = lambda event: focused.append(event.source.name)
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
    subprocess.run(["xdotool", "search", "--name", "^Kandrelo$", "windowfocus", "--sync"], check=True)
    pump(1)
    for key, expected in [("Right", "我的文档"), ("End", "写字"), ("shift+Tab", "常用软件"),
                          ("shift+Tab", "我的程序"), ("Down", "我的文件夹")]:
        del focused[:]
        subprocess.run(["xdotool", "key", key], check=True)
        check(pump(10, lambda: expected in focused), "focus on %s after %s: %s" % (expected, key, focused))
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")
    check(bar[1].getState().contains(pyatspi.STATE_FOCUSED), "the category with the keyboard is focused")

    # A category's action shows it.
    action = bar[2].queryAction()
    check(action.nActions >= 1, "a category has an action")
    action.doAction(0)
    check(pump(10, lambda: bar[2].getState().contains(pyatspi.STATE_SELECTED)), "the category is shown")
    check(pump(10, lambda: names(find(frame, pyatspi.ROLE_PAGE_TAB_LIST, "栏目")) == ["网址"]), "its tabs")

    # A shortcut's default action starts it.
    bar[0].queryAction().doAction(0)
    grid = pump(10, lambda: find(frame, pyatspi.ROLE_LIST, "常用软件"))
    check(grid is not None and grid.childCount == 4, "back on the first category")
    grid[3].queryAction().doAction(0)
    check(pump(10, lambda: os.path.exists(mark)), "the shortcut was started")


if __name__ == "__main__":
    main()
