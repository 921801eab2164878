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
      const shown = textOf(result.out).split('\n')[0];
      const first = textOf(result.err).split('\n').find((line) => line !== '');
      text = result.status === 0 ? `${shown} now.` :
        `wordhook cannot tell which dictionary ${file.name} loads${first ? `: “${first}”` : ''}.`;
    } catch (error) {
      text = error.message;
    }
    if (chosen === choice) current.textContent = text;
  });

  // What wordhook did, told from its messages. A failed run changed nothing
  // worth having: its copy is not offered.
  function outcomeOf(result, game, name) {
    if (result.failure !== undefined) return unfinished('wordhook', result);
    const err = textOf(result.err);
    if (result.status === 0) {
      // The copy is patched alone, with no dictionary beside it: only the
      // name's own warning says something here.
      const warnings = warningsOf(err, 'DOS cannot load ');
      return {
        tone: warnings.length ? 'warn' : 'ok',
        headline: `The patched copy of ${game} loads the dictionary ${name}.`,
        lines: [...warnings,
          `Save it in place of the game's ${game} (keep the original elsewhere), and put ${name} beside it.`],
        offers: [{ name: game, bytes: result.files[game], label: 'Download the patched' }],
      };
    }
    const size = /^Unexpected \.exe size: (\d+)$/m.exec(err);
    if (size) {
      return {
        tone: 'failed',
        headline: `${game} is not the game file this page knows: it is ${byteCount(Number(size[1]))}, and the DOS ` +
          `SCRABBLE.EXE is ${byteCount(GAME_SIZE)}. Nothing was changed.`,
        lines: ['Choose SCRABBLE.EXE from the game\'s folder.'],
      };
    }
    if (/is too long\.$/m.test(err)) {
      const bytes = new TextEncoder().encode(name).length;
      return {
        tone: 'failed',
        headline: `The name ${name} is too long for the game: it takes ${byteCount(bytes)}, and the game holds ` +
          `at most ${NAME_LIMIT}. Nothing was changed.`,
        lines: ['Give the dictionary a DOS name: up to 8 letters or digits, a dot and up to 3 (such as ' +
          'MYWORDS.DCT). A letter beyond A to Z, such as Ä, takes 2 bytes.'],
      };
    }
    if (/must not be empty\.$/m.test(err)) {
      return {
        tone: 'failed',
        headline: 'Type the dictionary\'s file name first: the game needs one to load. Nothing was changed.',
      };
    }
    const first = err.split('\n').find((line) => line !== '');
    return {
      tone: 'failed',
      headline: `Nothing was patched: wordhook stopped${first ? ` with “${first}”` : ''}.`,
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
