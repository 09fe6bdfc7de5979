// Edits one command's parameters through the form made for its code, or a generic list of
// parameter fields. Works on a copy: nothing reaches the command until "Apply Changes", and what
// the user did not change comes back as it was given.
//
//   <CommandEditDialog command={line} context={context} onSave={(edited) => replace(edited)} onClose={close} />
//
// Props: `command` ({c, i, p}), `context` (names, engine type, project path), `onSave` (the
// command with `i` set to i or 0 and `p` the edited list), `onClose`.
import { useState } from "react";
import type { ComponentType } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../foundation/controls";
import type { CommandContext } from "../../foundation/model";
import { getCommandInfo } from "../catalogue/commandCatalog";
import { DialogButton, DialogFooter, DialogHeader } from "../fields/DialogParts";
import { or, withParameter } from "../fields/formValues";
import type { EventCommand } from "../structure/commandLines";
import { commandForm, type CommandForm } from "./commandDialogModel";
import { GenericForm } from "./forms/GenericForm";
import { useValidityReports, type FormProps } from "./forms/formParts";
import { ScriptForm, ShowTextForm, TextLineForm } from "./forms/MessageForms";
import { PictureForm } from "./forms/PictureForm";
import { RouteCommandForm } from "./forms/RouteCommandForm";
import { AudioForm, CommonEventForm, TransferForm, WaitForm } from "./forms/SimpleForms";
import { SelfSwitchForm, SwitchesForm, VariablesForm } from "./forms/SwitchForms";

export interface CommandEditDialogProps {
  command: EventCommand;
  context: CommandContext | null | undefined;
  onSave: (command: EventCommand) => void;
  onClose: () => void;
}

const FORMS: Record<CommandForm, ComponentType<FormProps>> = {
  textLine: TextLineForm,
  showText: ShowTextForm,
  selfSwitch: SelfSwitchForm,
  switches: SwitchesForm,
  variables: VariablesForm,
  wait: WaitForm,
  picture: PictureForm,
  commonEvent: CommonEventForm,
  transfer: TransferForm,
  route: RouteCommandForm,
  audio: AudioForm,
  script: ScriptForm,
  generic: GenericForm,
};

export function CommandEditDialog({ command, context, onSave, onClose }: CommandEditDialogProps) {
  const { t } = useTranslation();
  const given = Array.isArray(command.p) ? command.p : [];
  // Null until the user changes something: then the edited copy.
  const [edited, setEdited] = useState<unknown[] | null>(null);
  const validity = useValidityReports();
  const p = edited ?? given;
  const engineType = context?.engineType;
  const info = getCommandInfo(command.c, engineType);
  const Form = FORMS[commandForm(command.c, given, engineType)];

  const set = (...changes: [number, unknown][]) =>
    setEdited((current) =>
      changes.reduce<unknown[]>((list, [k, value]) => withParameter(list, k, value), current ?? given),
    );
  const apply = () => onSave({ ...command, i: or(command.i, 0), p: edited ?? command.p });

  return (
    <Modal
      isOpen
      onClose={onClose}
      className="max-h-[90vh] max-w-2xl"
      ariaLabel={t("commandEdit.editTitle", { name: info.name })}
    >
      <DialogHeader
        title={t("commandEdit.editTitle", { name: info.name })}
        closeLabel={t("commandEdit.cancel")}
        onClose={onClose}
        badge={
          <span className="rounded bg-slate-100 px-1.5 py-0.5 font-mono text-[10px] font-bold text-slate-600 dark:bg-white/10 dark:text-slate-300">
            {t("commandEdit.codeBadge", { code: String(command.c) })}
          </span>
        }
      />
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        <validity.Provider value={validity.report}>
          <Form
            code={command.c as number}
            p={p}
            set={set}
            replace={setEdited}
            context={context}
            engineType={engineType}
          />
        </validity.Provider>
      </div>
      <DialogFooter>
        <DialogButton onClick={onClose}>{t("commandEdit.cancel")}</DialogButton>
        <DialogButton primary disabled={validity.invalid} onClick={apply}>
          {t("commandEdit.applyChanges")}
        </DialogButton>
      </DialogFooter>
    </Modal>
  );
}
