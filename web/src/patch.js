// Point the game at a dictionary: wordhook on a copy of the game file, the patched copy offered.
'use strict';

(() => {
  const GAME_SIZE = 40148;
  const NAME_LIMIT = 12;
  const form = document.getElementById('patch-form');
  const input = document.getElementById('patch-file');
  const nameField = document.getElementById('patch-name');
  const region = document.getElementById('patch-result');
  const current = document.getElementById('patch-current');
  acceptDrops(input);

  // The name the chosen game loads now, from wordhook --show, so that a
  // player can note it before patching. A later choice wins over an earlier
  // one still running.
  let choice = 0;
  input.addEventListener('change', async () => {
    const chosen = ++choice;
    current.textContent = '';
    const file = input.files[0];
    if (!file || !usableName(file.name)) return;
    let text;
    try {
      const result = await runProgram('wordhook', ['--show', '--', file.name],
        [{ name: file.name, data: await readInput(file) }], []);
      const { end } = result.summary;
      text = result.status === 0 && end && typeof end.loads === 'string' ? `${file.name} loads ${end.loads} now.` :
        `wordhook cannot tell which dictionary ${file.name} loads${whyNot(result.summary)}.`;
    } catch (error) {
      text = error.message;
    }
    if (chosen === choice) current.textContent = shownText(text);
  });

  // Why wordhook could not read or patch the game file, after a colon, or nothing.
  function whyNot(summary) {
    const wrongSize = summary.errors.find((line) => line.error === 'wrong_size');
    if (wrongSize) return `: it is ${byteCount(wrongSize.size)}, and the game file is ${byteCount(GAME_SIZE)}`;
    const reason = summary.errors.map((line) => line.reason).find((text) => text);
    return reason ? `: ${reason}` : '';
  }

  // Why DOS cannot load a name, as wordhook found it.
  function dosFault(warning) {
    switch (warning.reason) {
      case 'folder':
        return ': the game loads its dictionary from its own folder, and a DOS name holds no folder or drive';
      case 'space': return ': a DOS name holds no spaces';
      case 'beyond_ascii': return ': DOS reads a letter beyond A to Z, such as Ä, as other characters';
      case 'character': return `: DOS does not allow ${warning.character} in a name`;
      case 'dots': return ': a DOS name holds one dot at most';
      case 'no_stem': return ': a DOS name has 1 to 8 characters before the dot';
      case 'long_stem': case 'long_extension': case 'empty_extension':
        return `: DOS would cut it, and the game would look for ${warning.looked_for}`;
      default: return '';
    }
  }

  // What wordhook did, told from its summary. A failed run changed nothing
  // worth having: its copy is not offered.
  function outcomeOf(result, game, name) {
    if (result.failure !== undefined) return unfinished('wordhook', result, 'The game file');
    if (ranOutOfMemory(result)) return outOfMemory('wordhook', 'The game file');
    const { summary } = result;
    const error = (id) => summary.errors.find((line) => line.error === id);
    // The copy in the worker is the player's file until wordhook says it patched it.
    if (result.status === 0 && summary.end && summary.end.patched === true) {
      // The copy is patched alone, with no dictionary beside it: of the
      // warnings, only the name's own says something here.
      const warnings = summary.warnings.filter((line) => line.warning === 'dos_name').map((line) =>
        `DOS cannot load ${line.name} as it stands${dosFault(line)}. Name the dictionary file ${line.working} ` +
          'and patch that name in instead.');
      return {
        tone: warnings.length ? 'warn' : 'ok',
        headline: `The patched copy of ${game} loads the dictionary ${name}.`,
        lines: [...warnings,
          `Save it in place of the game's ${game} (keep the original elsewhere), and put ${name} beside it.`],
        offers: [{ name: game, bytes: result.files[game], label: 'Download the patched' }],
      };
    }
    const wrongSize = error('wrong_size');
    if (wrongSize) {
      return {
        tone: 'failed',
        headline: `${game} is not the game file this page knows: it is ${byteCount(wrongSize.size)}, and the DOS ` +
          `SCRABBLE.EXE is ${byteCount(GAME_SIZE)}. Nothing was changed.`,
        lines: ['Choose SCRABBLE.EXE from the game\'s folder.'],
      };
    }
    if (error('name_too_long')) {
      const bytes = new TextEncoder().encode(name).length;
      return {
        tone: 'failed',
        headline: `The name ${name} is too long for the game: it takes ${byteCount(bytes)}, and the game holds ` +
          `at most ${NAME_LIMIT}. Nothing was changed.`,
        lines: ['Give the dictionary a DOS name: up to 8 letters or digits, a dot and up to 3 (such as ' +
          'MYWORDS.DCT). A letter beyond A to Z, such as Ä, takes 2 bytes.'],
      };
    }
    if (error('empty_name')) {
      return {
        tone: 'failed',
        headline: 'Type the dictionary\'s file name first: the game needs one to load. Nothing was changed.',
      };
    }
    return {
      tone: 'failed',
      headline: `Nothing was patched: wordhook stopped${whyNot(summary)}.`,
      lines: ['The details below show all it printed.'],
    };
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const file = input.files[0];
    if (!file) {
      showProblem(region, 'Choose the game file (SCRABBLE.EXE), or drop it on the box, first.');
      return;
    }
    if (!usableName(file.name)) {
      unusableName(region, file.name, 'wordhook');
      return;
    }
    await whileBusy(form, region, 'wordhook', async () => {
      // The copy in the worker is the one changed; the player's file stays as it is.
      const data = await readInput(file);
      const name = nameField.value;
      const result = await runProgram('wordhook', ['--', file.name, name], [{ name: file.name, data }], [file.name]);
      showRun(region, 'wordhook', result, outcomeOf(result, file.name, name));
    });
  });
})();
