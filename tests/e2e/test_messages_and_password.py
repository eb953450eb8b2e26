"""Failure messages and the password prompt on a real X server.

Loading a text file named .rar shows a warning box naming the file and
saying it is not a RAR archive. An archive with encrypted headers (made by
tamblo-rarwriter) asks for its password in a small dialog with a masked
field; a wrong answer asks again with "Wrong password" shown, the right one
lists the entries (and Test Archive finds them intact with the password
kept), and Cancel on a later load refuses with a message.
"""
import os
import subprocess

from e2e_support import (
    ListTable, Program, check, check_equal, choose_in_system_menu, click, dismiss_message, extents, find, keys, run,
    screenshot,
    showing, texts, type_text, wait_for,
)
from test_load_extract import CAPTION, OPEN_TITLE, choose_in_chooser

MESSAGE_CAPTION = "Tamblo"
PASSWORD_TITLE = "Password"
PASSWORD = "s3cret pass"


def wrong_shown(prompt):
    wrong = find(prompt, "label", "Wrong password")
    return wrong is not None and showing(wrong)


def answer_password(program, password, expect_wrong, shot=None):
    """Answers the prompt; after a wrong answer the next prompt opens at once, so it is waited for."""
    if expect_wrong:
        prompt = wait_for(lambda: wrong_shown(program.window(PASSWORD_TITLE)) and program.window(PASSWORD_TITLE),
                          "the prompt again, with 'Wrong password'")
    else:
        prompt = program.window(PASSWORD_TITLE)
        check(not wrong_shown(prompt), "'Wrong password' on the first prompt")
    field = wait_for(lambda: find(prompt, "password text"), "the masked password field")
    check(field.name == "Password", f"the field's accessible name: {field.name!r}")
    check(find(prompt, "label", "locked.rar") is not None, "the prompt names the archive")
    field.queryEditableText().setTextContents(password)
    if shot:
        screenshot(prompt, shot)
    click(find(prompt, "push button", "OK"))


def test(args):
    work = os.environ.get("TAMBLO_E2E_WORK") or "/tmp"
    notes = os.path.join(work, "notes.rar")
    with open(notes, "w") as out:
        out.write("just some text\n")
    locked = os.path.join(work, "locked.rar")
    password_file = os.path.join(work, "password")
    with open(password_file, "w") as out:
        out.write(PASSWORD)
    subprocess.run([os.path.join(args.bin, "tamblo-rarwriter"), "--password-file", password_file,
                    "--encrypted-headers", locked, "file:inside.txt=hello", "file:second.txt=world"], check=True)

    program = Program(os.path.join(args.bin, "tamblo"), cwd=work)
    try:
        frame = program.window(CAPTION)
        table = ListTable(frame)
        load = find(frame, "push button", "Load RAR")

        click(load)
        choose_in_chooser(program, OPEN_TITLE, notes)
        dismiss_message(program, MESSAGE_CAPTION, 'Could not open "notes.rar": not a RAR archive.',
                        os.path.join(args.artifacts, "message-not-rar.png"))
        check_equal(table.row_count(), 0, "rows after a failed load")

        click(load)
        choose_in_chooser(program, OPEN_TITLE, locked)
        answer_password(program, "not it", False)
        answer_password(program, PASSWORD, True, os.path.join(args.artifacts, "password-prompt.png"))
        program.window_gone(PASSWORD_TITLE)
        wait_for(lambda: table.row_count() == 2, "the encrypted archive's two rows")
        check_equal([table.row(0)[0], table.row(1)[0]], ["second.txt", "inside.txt"], "rows")

        # Test Archive, from the system menu, decodes every entry with the password kept.
        choose_in_system_menu(program, frame, "Test Archive")
        dismiss_message(program, MESSAGE_CAPTION, 'All 2 entries of "locked.rar" are intact.',
                        os.path.join(args.artifacts, "test-archive.png"))
        # Entry Details of the row selected (the top one, second.txt).
        ListTable(frame)  # rows are there
        x, y, width, height = extents(table.table.getAccessibleAt(0, 0))
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)
        wait_for(lambda: table.table.isRowSelected(0), "the top row selected")
        choose_in_system_menu(program, frame, "Entry Details")
        details = program.window("Entry Details")
        wait_for(lambda: any("Name: second.txt" in text and "Encrypted: yes" in text for text in texts(details)),
                 f"the details: {texts(details)}")
        screenshot(details, os.path.join(args.artifacts, "entry-details.png"))
        click(find(details, "push button", "OK"))
        program.window_gone("Entry Details")
        # Properties: encrypted headers, two entries, no comment.
        choose_in_system_menu(program, frame, "Properties")
        properties = program.window("Properties")
        wait_for(lambda: any("Encrypted: headers and entries" in text and "Entries: 2 (0 folders)" in text
                             for text in texts(properties)), f"the properties: {texts(properties)}")
        screenshot(properties, os.path.join(args.artifacts, "properties.png"))
        click(find(properties, "push button", "OK"))
        program.window_gone("Properties")

        # Another archive (the same bytes under another name): its password is
        # asked for afresh; Cancel refuses, and needs no message.
        other = os.path.join(work, "other.rar")
        os.link(locked, other)
        click(load)
        choose_in_chooser(program, OPEN_TITLE, other)
        prompt = program.window(PASSWORD_TITLE)
        click(wait_for(lambda: find(prompt, "push button", "Cancel"), "the prompt's Cancel"))
        program.window_gone(PASSWORD_TITLE)
        check_equal(table.row_count(), 2, "rows kept after a refused load")

        click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
        check_equal(program.wait_exit(), 0, "exit status")
    finally:
        program.kill()


if __name__ == "__main__":
    run(test)
