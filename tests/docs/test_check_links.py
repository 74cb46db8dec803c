"""The link check on small trees of its own: it passes a tree whose links
and paths all lead somewhere, and names each kind of broken link, and each
path that names no file, leaving links in code alone."""

import contextlib
import io
import os
import tempfile
import unittest

import check_links

# A tree whose every link leads somewhere, and links in code that would not.
GOOD_README = """# Title

![The window](docs/shot.png) and [the tool](docs/tool.md#the-options),
[a folder](docs), [the same page](#title), [a repeat](#notes-1),
[the site](https://example.org/none) and [mail](mailto:a@example.org).
A link whose text runs over a [line
break](docs/tool.md).

## Notes

## Notes

Code is no link: `[x](missing.md)`, and `a span that runs
over a line [x](missing.md)` neither.

    [x](missing.md)

```
[x](missing.md)
```

- a list item
  continued [here](docs/tool.md#a-b_c)

It names `docs/tool.md`, the folder `docs/`, pictures as `docs/*.png`, a
header as it is included, `platform/user.h`, and `build/bin/x` in a build
folder that is not the tree's own:

    bash docs/tool.md
"""

GOOD_TOOL = """# The tool

## The options

## A `b_c`

<a id="kept"></a> [Back](../README.md#title) and [kept](#kept).
"""


class LinkCheck(unittest.TestCase):
    def run_check(self, files):
        """check_links on a tree of files (path: text, None for a folder);
        its status and what it said on standard error."""
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                if text is None:
                    os.makedirs(full, exist_ok=True)
                    continue
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            err = io.StringIO()
            with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                status = check_links.main(["check_links.py", root])
            return status, err.getvalue()

    def good_tree(self, **changes):
        files = {"README.md": GOOD_README, "docs/tool.md": GOOD_TOOL, "docs/shot.png": "png",
                 "platform/include/platform/user.h": "", "build/CMakeCache.txt": ""}
        files.update(changes)
        return files

    def test_a_tree_whose_links_all_lead_somewhere_passes(self):
        status, err = self.run_check(self.good_tree())
        self.assertEqual((status, err), (0, ""))

    def test_each_broken_link_is_named(self):
        cases = [
            ("a missing page", "[x](docs/gone.md)", "README.md:3: docs/gone.md: no such file"),
            ("a missing picture", "![x](docs/gone.png)", "README.md:3: docs/gone.png: no such file"),
            ("a picture that is a folder", "![x](docs)", "docs: a picture that is not a file"),
            ("a missing anchor of another page", "[x](docs/tool.md#gone)", "no heading or id #gone in docs/tool.md"),
            ("a missing anchor of the page", "[x](#gone)", "no heading or id #gone in README.md"),
            ("a third repeat that is not there", "[x](#notes-2)", "no heading or id #notes-2"),
            ("an anchor into a picture", "[x](docs/shot.png#top)", "an anchor into a page that is not Markdown"),
            ("a link out of the tree", "[x](../../etc/passwd)", "leads out of the tree"),
            ("a path from the root", "[x](/etc/passwd)", "a path from the machine's root"),
            ("a link to nothing", "[x]()", "a link to nothing"),
            ("a reference definition", "[x]: docs/gone.md", "docs/gone.md: no such file"),
            ("an HTML picture", '<img src="docs/gone.png">', "docs/gone.png: no such file"),
            ("text over a line break", "[a\nb](docs/gone.md)", "README.md:4: docs/gone.md: no such file"),
            ("a path in code that is not there", "in `docs/gone.cpp`.", "README.md:3: docs/gone.cpp: names no file"),
            ("a path in prose", "moved to docs/gone/, and", "docs/gone/: names no file"),
            ("a command of a code block", "    bash docs/gone.sh", "README.md:3: docs/gone.sh: names no file"),
            ("a header no include folder holds", "`platform/gone.h`", "platform/gone.h: names no file"),
        ]
        for name, link, said in cases:
            with self.subTest(name):
                status, err = self.run_check(self.good_tree(**{"README.md": "# Title\n\n" + link + "\n\n## Notes\n\n## Notes\n"}))
                self.assertEqual(status, 1)
                self.assertIn(said, err)

    def test_a_broken_link_in_a_docs_page_is_named(self):
        status, err = self.run_check(self.good_tree(**{"docs/tool.md": GOOD_TOOL + "[x](shot.png) [y](../README.md#gone)\n"}))
        self.assertEqual(status, 1)
        self.assertIn("docs/tool.md:8: ../README.md#gone: no heading or id #gone in README.md", err)
        self.assertNotIn("shot.png", err)

    def test_a_picture_no_page_shows_is_named(self):
        status, err = self.run_check(self.good_tree(**{"docs/other.png": "png"}))
        self.assertEqual(status, 1)
        self.assertIn("docs/other.png: a picture no page shows or links to", err)

    def test_a_tree_without_links_or_readme_fails(self):
        status, err = self.run_check({"README.md": "# Title\n\nNo links.\n"})
        self.assertEqual(status, 1)
        self.assertIn("no links found", err)
        status, err = self.run_check({"docs/tool.md": GOOD_TOOL})
        self.assertEqual(status, 1)
        self.assertIn("README.md: missing", err)


if __name__ == "__main__":
    unittest.main()
